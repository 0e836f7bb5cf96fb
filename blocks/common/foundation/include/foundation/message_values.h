// Texts of the values a block error shows beside its message
// (raiseErrorWithValues): ports and elements named as the block pages name
// them, numbers as a user writes them, data types by name.
//
//   "the " + ordinalText(3) + " element of input 0 is " + valueText(2.5)
//       -> "the 3rd element of input 0 is 2.5"
//   portTypeText(block, PortSide::input, 1)   -> "input 1 is int16"
//   portAndTypeText(block, PortSide::input, 1) -> "input 1 (int16)"
//   paramValueText(block, 3)                  -> "parameter 3 is 6"
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "callbackbridge/types.h"
#include "foundation/port_helpers.h"

// 1 -> "1st", 2 -> "2nd", 3 -> "3rd", 11 -> "11th", 22 -> "22nd".
std::string ordinalText(std::int64_t n);

// The shortest text that reads back to v: "0.2", "1e-07", "NaN", "-Inf".
std::string valueText(double v);

// "input 2", "output 0": ports counted from 0.
std::string portText(PortSide side, int port);

// The dimensions of an input as the host writes them: "[4x1]", "[5]".
std::string inputDimsText(SysObjAdaptorSFun* block, int port);

// "double", "single", "int16", "boolean", "sfix16_En12", "ufix1";
// "not yet decided" for an open type (-1).
std::string dataTypeText(SysObjAdaptorSFun* block, int typeId);

// "input 1 is int16".
std::string portTypeText(SysObjAdaptorSFun* block, PortSide side, int port);

// "input 1 (sfix65_En10)".
std::string portAndTypeText(SysObjAdaptorSFun* block, PortSide side, int port);

// Every port whose type is decided, inputs first:
// "input 0 is double, output 0 is int16".
std::string typedPortsText(SysObjAdaptorSFun* block);

// The value of dialog parameter `index` as the block reads it:
// "parameter 3 is 6", "parameter 4 is [1 2 3]", "parameter 4 is empty";
// a long array shows its first 8 elements and its element count.
std::string paramValueText(SysObjAdaptorSFun* block, int index);

// The values of several dialog parameters, in the order given, for a rule
// that involves them all: "parameter 2 is 8, parameter 0 is 3".
std::string paramValuesText(SysObjAdaptorSFun* block, std::initializer_list<int> indices);

// One element of a dialog parameter, counted from 0 in `i`:
// paramElementText(4, 7, "4") -> "the 8th element of parameter 4 is 4".
std::string paramElementText(int index, std::int64_t i, const std::string& value);

// paramCountText(12, 3) -> "parameter 12 has 3 elements";
// paramCountText(12, 2, "columns") -> "parameter 12 has 2 columns".
std::string paramCountText(int index, std::int64_t count, const char* unit = "elements");
