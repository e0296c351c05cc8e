/*
 * Tests readSkinLook, which pulls a fixed set of colours from stylesheet-like text, one known
 * selector and property per field, each given as #rrggbb. The first test gives every known rule
 * once. The second shows that unknown rules, malformed colours and a missing semicolon leave their
 * fields at the defaults, while a final line without a line break still counts.
 */
#include "frontend/skin_look.h"

#include <gtest/gtest.h>

namespace ganvor::frontend {
namespace {

TEST(SkinLook, EveryRuleOfTheEngineGivesItsColour) {
  const SkinLook look = readSkinLook(
      "QWidget { background-color: #fff4ec; }\n"
      "QWidget { color: #3c2a20; }\n"
      "QGroupBox { color: #c8502c; }\n"
      "QPushButton { background-color: #e8603c; }\n"
      "QPushButton { color: #FFFFFF; }\n"
      "QLineEdit { background-color: #ffffff; }\n"
      "QHeaderView::section { background-color: #f6d7c6; }\n"
      "QTreeWidget { alternate-background-color: #fdebe1; }\n");
  // Hex digits are read without regard to case, so #FFFFFF gives the same 0xff channels as lower
  // case would.
  const SkinLook expected{
      .windowBackground = Colour{0xff, 0xf4, 0xec},
      .windowText = Colour{0x3c, 0x2a, 0x20},
      .groupText = Colour{0xc8, 0x50, 0x2c},
      .buttonBackground = Colour{0xe8, 0x60, 0x3c},
      .buttonText = Colour{0xff, 0xff, 0xff},
      .editBackground = Colour{0xff, 0xff, 0xff},
      .headerBackground = Colour{0xf6, 0xd7, 0xc6},
      .alternateRowBackground = Colour{0xfd, 0xeb, 0xe1},
  };
  EXPECT_EQ(look, expected);
}

TEST(SkinLook, WhatItDoesNotKnowIsPassedOver) {
  const SkinLook look = readSkinLook(
      "QLabel { color: #123456; }\n"                // no such rule
      "QWidget { color: red; }\n"                   // not #rrggbb
      "QPushButton { color: #12345g; }\n"           // not hex
      "QWidget { background-color: #0a0b0c }\n"     // no semicolon
      "QLineEdit { background-color: #010203; }");  // the last line needs no line break
  // Only the edit background is set; every other field keeps its SkinLook default, which empty
  // input also yields for all fields.
  EXPECT_EQ(look, (SkinLook{.editBackground = Colour{1, 2, 3}}));
  EXPECT_EQ(readSkinLook(""), SkinLook{});
}

}  // namespace
}  // namespace ganvor::frontend
