#pragma once
// What a finished coloured pan or popper bowl leaves for the box scene: GenerateSprite holds
// 50 names, ten of each colour in the colour order, with the numbers 1 to 4 only; piece p
// shows name p − 1 and stands at local z Random_No1[p] (1 to 49), below the maker's front;
// Random_No1[0] and [51] are not written.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/core/Sprite.h"
#include "game/app/Globals.h"
#include "game/scenes/colour/ColourSteps.h"

namespace colour_test {

inline void expectPopsHandedOver(const std::function<const engine::Sprite*(int)>& piece, int frontZ) {
    ASSERT_EQ(GenerateSprite.size(), std::size_t(colour::kPieces));
    std::set<char> numbers;
    for (int p = 1; p <= colour::kPieces; ++p) {
        const std::string& name = GenerateSprite[std::size_t(p - 1)];
        EXPECT_EQ(name.rfind(std::string(colour::colourName(colour::colourOfPiece(p))) + "_pop", 0), 0u)
            << name;
        numbers.insert(name[name.size() - 5]);
        EXPECT_EQ(piece(p)->getFileName(), name);
        EXPECT_GE(Random_No1[p], 1);
        EXPECT_LE(Random_No1[p], 49);
        EXPECT_EQ(piece(p)->getLocalZOrder(), Random_No1[p]);
        EXPECT_LT(piece(p)->getLocalZOrder(), frontZ);
    }
    EXPECT_EQ(numbers, (std::set<char>{'1', '2', '3', '4'}));
    EXPECT_EQ(Random_No1[0], 0);
    EXPECT_EQ(Random_No1[51], 0);
}

}  // namespace colour_test
