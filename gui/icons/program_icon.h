// SPDX-License-Identifier: MIT
// The program icon, the one source of every picture of it: a mobile phone
// with a logo on its screen and a note beside it, as shapes on a grid of
// 16 by 16 units, in colours of the platform's 16-colour palette. Drawn
// without smoothing at 16 and 32 pixels it gives the resource's pictures
// pixel for pixel; smoothed, every other size; written out, the scalable
// picture (gui/tools/write_icons.cpp).
#pragma once

#include <array>
#include <span>

namespace program_icon {

inline constexpr int grid = 16;

enum class Shape { rectangle, ellipse, polygon };

// A shape filled with palette colour `fill`, outlined (where `outline` is
// not -1) with a line one unit wide inside its edge. A rectangle is x, y,
// width, height; an ellipse its centre and radii; a polygon its corners.
struct Part {
    Shape shape;
    int fill;
    int outline;
    std::span<const float> points;
};

inline constexpr int black = 0, grey = 8, light_grey = 7, green = 10, white = 15, blue = 12;

inline constexpr std::array<float, 4> body{1, 0, 10, 16};
inline constexpr std::array<float, 4> screen{3, 2, 6, 6};
inline constexpr std::array<float, 4> logo{5, 4, 2, 2};
inline constexpr std::array<float, 4> key_row_1{3, 9.5f, 6, 1};
inline constexpr std::array<float, 4> key_row_2{3, 11.5f, 6, 1};
inline constexpr std::array<float, 4> key_row_3{3, 13.5f, 6, 1};
inline constexpr std::array<float, 4> note_stem{14, 1, 1.5f, 11};
inline constexpr std::array<float, 8> note_flag{14, 1, 16, 3, 16, 5, 14, 3};
inline constexpr std::array<float, 4> note_head{13, 12.5f, 2.75f, 2.25f};

// Back to front.
inline constexpr std::array<Part, 9> parts{{
    {Shape::rectangle, grey, black, body},
    {Shape::rectangle, green, black, screen},
    {Shape::rectangle, black, -1, logo},
    {Shape::rectangle, white, -1, key_row_1},
    {Shape::rectangle, white, -1, key_row_2},
    {Shape::rectangle, white, -1, key_row_3},
    {Shape::rectangle, blue, -1, note_stem},
    {Shape::polygon, blue, -1, note_flag},
    {Shape::ellipse, blue, -1, note_head},
}};

}  // namespace program_icon
