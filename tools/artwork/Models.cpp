// The model pictures shown in the model chooser: fifteen stylised studio
// shots plus a neutral placeholder.
#include <array>
#include <cstdio>

#include "Canvas.h"
#include "Motorcycle.h"
#include "Painters.h"

namespace artwork {
namespace {

constexpr int kWidth = 174;
constexpr int kHeight = 131;

Motorcycle Tourer() {  // boxer with big fairing, side and top cases
    Motorcycle m{.body = Hex(0x1F3A6B), .accent = Hex(0xB9C3D0), .frame = Hex(0x2A2C30)};
    m.fairing = FairingKind::Touring;
    m.cases = m.topCase = true;
    m.tankTop = 100;
    return m;
}

Motorcycle SportFour() {  // flat four with a full fairing and clip-ons
    Motorcycle m{.body = Hex(0xC8102E), .accent = Hex(0xF4F4F4), .frame = Hex(0x303236)};
    m.engine = EngineKind::FlatFour;
    m.fairing = FairingKind::Full;
    m.bars = BarsKind::ClipOn;
    m.seatKind = SeatKind::Solo;
    m.tank = TankKind::Angular;
    m.exhaust = ExhaustKind::Upswept;
    m.rim = Hex(0x2B2D31);
    m.wheelbase = 142;
    m.rakeDeg = 25;
    return m;
}

Motorcycle NakedRoadster() {  // flat four without fairing
    Motorcycle m{.body = Hex(0xF2C230), .accent = Hex(0x2B2B2B), .frame = Hex(0x2B2D31)};
    m.engine = EngineKind::FlatFour;
    m.tank = TankKind::Angular;
    m.rim = Hex(0x3A3C40);
    return m;
}

Motorcycle Enduro() {  // single with knobby tyres and high mudguard
    Motorcycle m{.body = Hex(0xF5F5F5), .accent = Hex(0x1E5AAF), .frame = Hex(0x1E5AAF)};
    m.engine = EngineKind::Single;
    m.exhaust = ExhaustKind::High;
    m.bars = BarsKind::Wide;
    m.tank = TankKind::Angular;
    m.spokes = m.knobby = m.highFender = m.gaiters = true;
    m.frontR = 34;
    m.rearR = 32;
    m.seatHeight = 90;
    m.tankTop = 106;
    m.wheelbase = 146;
    m.rim = Hex(0x9EA2A8);
    return m;
}

Motorcycle ClassicBoxer() {  // black with pin stripes, round lamp, wire wheels
    Motorcycle m{.body = Hex(0x16171A), .accent = Hex(0xF2F2F2), .frame = Hex(0x16171A)};
    m.spokes = m.stripes = m.rearFender = m.gaiters = true;
    m.seatKind = SeatKind::Dual;
    m.seatHeight = 80;
    m.tankTop = 98;
    m.wheelbase = 142;
    return m;
}

Motorcycle Cruiser() {  // low seat, pull-back bars, long tank, lots of chrome
    Motorcycle m{.body = Hex(0x6E1423), .accent = Hex(0xD4AF37), .frame = Hex(0x2A2A2E)};
    m.bars = BarsKind::PullBack;
    m.seatKind = SeatKind::Stepped;
    m.tank = TankKind::Long;
    m.exhaust = ExhaustKind::Twin;
    m.rearFender = true;
    m.seatHeight = 68;
    m.tankTop = 94;
    m.rakeDeg = 34;
    m.wheelbase = 162;
    m.frontR = 32;
    m.rim = Hex(0xD8DCE0);
    return m;
}

Motorcycle SportTourer() {  // boxer with half fairing and cases
    Motorcycle m{.body = Hex(0xA9B0B8), .accent = Hex(0x33363B), .frame = Hex(0x33363B)};
    m.fairing = FairingKind::Half;
    m.cases = true;
    m.tank = TankKind::Angular;
    m.rim = Hex(0x3A3C40);
    return m;
}

Motorcycle CafeRacer() {  // boxer, cockpit fairing, clip-ons, solo hump
    Motorcycle m{.body = Hex(0x1F5C3A), .accent = Hex(0xE8E2C8), .frame = Hex(0x1A1A1C)};
    m.fairing = FairingKind::Cockpit;
    m.bars = BarsKind::ClipOn;
    m.seatKind = SeatKind::Solo;
    m.spokes = true;
    m.stripes = true;
    m.tankTop = 98;
    return m;
}

Motorcycle Adventure() {  // big boxer enduro with beak, screen and aluminium cases
    Motorcycle m{.body = Hex(0xE36A12), .accent = Hex(0x3C3F44), .frame = Hex(0x3C3F44)};
    m.fairing = FairingKind::Cockpit;
    m.bars = BarsKind::Wide;
    m.tank = TankKind::Angular;
    m.exhaust = ExhaustKind::Upswept;
    m.spokes = m.knobby = m.beak = m.cases = true;
    m.frontR = 33;
    m.rearR = 32;
    m.seatHeight = 88;
    m.tankTop = 106;
    m.wheelbase = 152;
    return m;
}

Motorcycle TouringFour() {  // flat four with full touring fairing
    Motorcycle m{.body = Hex(0x5A1A2A), .accent = Hex(0xC0C4CA), .frame = Hex(0x2A2C30)};
    m.engine = EngineKind::FlatFour;
    m.fairing = FairingKind::Touring;
    m.cases = true;
    m.exhaust = ExhaustKind::Twin;
    m.tank = TankKind::Angular;
    m.wheelbase = 156;
    return m;
}

Motorcycle ModernRoadster() {  // naked boxer, white and blue
    Motorcycle m{.body = Hex(0xF0F2F5), .accent = Hex(0x2456B8), .frame = Hex(0x2456B8)};
    m.tank = TankKind::Angular;
    m.exhaust = ExhaustKind::Upswept;
    m.rim = Hex(0x2456B8);
    return m;
}

Motorcycle Scrambler() {  // boxer, high pipes, wire wheels, olive tank
    Motorcycle m{.body = Hex(0x6B7045), .accent = Hex(0x3A2A1A), .frame = Hex(0x1C1C1E)};
    m.seat = Hex(0x6A4A2C);
    m.exhaust = ExhaustKind::High;
    m.bars = BarsKind::Wide;
    m.spokes = m.knobby = m.gaiters = true;
    m.seatHeight = 84;
    return m;
}

Motorcycle SportTriple() {  // flat three with half fairing, blue
    Motorcycle m{.body = Hex(0x1467C8), .accent = Hex(0xF2F2F2), .frame = Hex(0x9AA0A8)};
    m.engine = EngineKind::FlatThree;
    m.fairing = FairingKind::Half;
    m.bars = BarsKind::ClipOn;
    m.tank = TankKind::Angular;
    m.exhaust = ExhaustKind::Upswept;
    m.wheelbase = 144;
    return m;
}

Motorcycle SeventiesSport() {  // boxer with small cockpit fairing, smoke orange
    Motorcycle m{.body = Hex(0xC8641E), .accent = Hex(0xF0D8A0), .frame = Hex(0x1A1A1C)};
    m.fairing = FairingKind::Cockpit;
    m.spokes = m.stripes = m.gaiters = true;
    m.exhaust = ExhaustKind::Twin;
    m.seatHeight = 80;
    m.tankTop = 100;
    return m;
}

Motorcycle CitySingle() {  // water-cooled twin funbike, light green
    Motorcycle m{.body = Hex(0x8FC43A), .accent = Hex(0x2E3035), .frame = Hex(0x2E3035)};
    m.engine = EngineKind::ParallelTwin;
    m.fairing = FairingKind::Cockpit;
    m.bars = BarsKind::Wide;
    m.tank = TankKind::Angular;
    m.exhaust = ExhaustKind::High;
    m.wheelbase = 144;
    m.frontR = 32;
    m.seatHeight = 85;
    m.tankTop = 103;
    return m;
}

using Factory = Motorcycle (*)();
constexpr std::array<Factory, 15> kModels = {
    Tourer,    SportFour,   NakedRoadster,  Enduro,    ClassicBoxer, Cruiser,        SportTourer, CafeRacer,
    Adventure, TouringFour, ModernRoadster, Scrambler, SportTriple,  SeventiesSport, CitySingle,
};

}  // namespace

void WriteModels(const std::filesystem::path& outDir) {
    const auto dir = outDir / "images" / "models";
    EnsureDirectory(dir);
    for (std::size_t i = 0; i < kModels.size(); ++i) {
        Canvas canvas(kWidth, kHeight);
        PaintMotorcycle(canvas.Cr(), kWidth, kHeight, kModels[i]());
        char name[32];
        std::snprintf(name, sizeof name, "model_%02zu.png", i);
        canvas.Save(dir / name);
    }
    Canvas placeholder(kWidth, kHeight);
    PaintPlaceholder(placeholder.Cr(), kWidth, kHeight);
    placeholder.Save(dir / "model_placeholder.png");
}

}  // namespace artwork
