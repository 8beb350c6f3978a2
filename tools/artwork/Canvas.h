#pragma once
// Drawing surface and small path/colour helpers shared by all artwork painters.
#include <cairo.h>

#include <filesystem>
#include <numbers>
#include <span>

namespace artwork {

inline constexpr double kPi = std::numbers::pi;

struct Rgb {
    double r = 0, g = 0, b = 0;

    constexpr Rgb Mix(Rgb other, double t) const {
        return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t};
    }
    constexpr Rgb Lighter(double t) const { return Mix({1, 1, 1}, t); }
    constexpr Rgb Darker(double t) const { return Mix({0, 0, 0}, t); }
};

// 0xRRGGBB -> Rgb
constexpr Rgb Hex(unsigned v) { return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0}; }

struct Point {
    double x = 0, y = 0;
};
constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
constexpr Point operator*(Point a, double k) { return {a.x * k, a.y * k}; }
Point Lerp(Point a, Point b, double t);
Point Unit(Point v);
Point Normal(Point v);  // unit vector rotated +90 degrees

// An ARGB32 image surface with its context; written out as PNG.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* Cr() const { return cr_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Paints the whole picture in one colour (the background).
    void Fill(Rgb colour) const;

    // Throws std::runtime_error when drawing or writing failed.
    void Save(const std::filesystem::path& file) const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

// Creates the folder (and parents); throws std::runtime_error on failure.
void EnsureDirectory(const std::filesystem::path& dir);

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Line(cairo_t* cr, Point a, Point b);
void Circle(cairo_t* cr, Point c, double r);
// Closed or open Catmull-Rom curve through the points, as Bezier segments.
void SmoothPath(cairo_t* cr, std::span<const Point> pts, bool closed);
// Polygon through the points (closed).
void Polygon(cairo_t* cr, std::span<const Point> pts);

// Fills the current path with a vertical gradient top->bottom between y0 and y1.
void FillVertical(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, bool preserve = false);
// Fills the current path with a gradient along the line a->b.
void FillLinear(cairo_t* cr, Point a, Rgb ca, Point b, Rgb cb, bool preserve = false);
// Strokes the current path with colour and width, keeping or dropping it.
void Stroke(cairo_t* cr, Rgb c, double width, bool preserve = false, double alpha = 1.0);
// Fills with the colour body shaded top-light/bottom-dark and outlines it.
void ShadedShape(cairo_t* cr, Rgb body, double y0, double y1, double outline);

}  // namespace artwork
