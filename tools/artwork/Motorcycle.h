#pragma once
// A stylised side view of a motorcycle, described by a handful of design
// choices and painted with Cairo. Units are centimetres, origin on the ground
// below the rear axle, x towards the front wheel, y downwards (so heights
// above the ground are negative).
#include <cairo.h>

#include "Canvas.h"

namespace artwork {

enum class EngineKind { Boxer, FlatFour, FlatThree, Single, ParallelTwin };
enum class FairingKind { None, Cockpit, Half, Full, Touring };
enum class BarsKind { Flat, ClipOn, Wide, PullBack };
enum class ExhaustKind { Low, Twin, Upswept, High };
enum class SeatKind { Dual, Solo, Stepped };
enum class TankKind { Round, Angular, Long };

struct Motorcycle {
    Rgb body;    // tank, fairing, side panels
    Rgb accent;  // stripes, second colour
    Rgb frame;
    Rgb seat = Hex(0x202020);
    Rgb rim = Hex(0xB8BCC2);

    EngineKind engine = EngineKind::Boxer;
    FairingKind fairing = FairingKind::None;
    BarsKind bars = BarsKind::Flat;
    ExhaustKind exhaust = ExhaustKind::Low;
    SeatKind seatKind = SeatKind::Dual;
    TankKind tank = TankKind::Round;

    bool spokes = false;      // wire-spoked rims instead of cast ones
    bool knobby = false;      // off-road tyres
    bool highFender = false;  // enduro mudguard under the steering head
    bool cases = false;       // side cases
    bool topCase = false;
    bool stripes = false;     // pin stripes on the tank
    bool beak = false;        // adventure-style beak above the front mudguard
    bool rearFender = false;  // classic rear mudguard instead of a tail unit
    bool gaiters = false;     // rubber fork boots

    double wheelbase = 148;
    double frontR = 31;  // wheel radii including the tyre
    double rearR = 31;
    double rakeDeg = 27;
    double seatHeight = 82;
    double tankTop = 102;  // height of the tank's highest point
};

// Paints the whole picture (background, shadow, motorcycle) on a canvas.
void PaintMotorcycle(cairo_t* cr, int width, int height, const Motorcycle& m);

// A neutral grey silhouette used when no photograph is known.
void PaintPlaceholder(cairo_t* cr, int width, int height);

}  // namespace artwork
