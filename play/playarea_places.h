#pragma once
// Places that every play area shares, in design units; arrays indexed from 1.
#include "app/screen.h"
#include "engine/geometry.h"
#include "play/level_content.h"

namespace play {

inline constexpr place kPanelPlace{511.002899, 711.461609};
inline constexpr place kHintPlace{804.520081, 695.487915};
// Icons of the page shown lie on the panel slots; the others wait on the parking line above the screen.
inline constexpr place kPanelSlots[6] = {{},
                                         {362.247620, 704.473083},
                                         {444.112915, 705.471497},
                                         {526.976624, 703.474792},
                                         {607.843567, 702.476379},
                                         {696.697449, 701.478027}};
inline constexpr place kIconParking[6] = {
    {}, {229.466049, 1000}, {374.227875, 1000}, {512.999634, 1000}, {650.773010, 1000}, {788.546326, 1000}};
// Nodes leave the picture by moving here, without the window factors.
using app::kParked;

}  // namespace play
