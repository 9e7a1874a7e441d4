// The item reader shared by both input files.
#include "input/items.h"

// Not built yet: every file reads as empty.
ItemReader::ItemReader(std::string file_name, std::string content)
    : file_name_(std::move(file_name)), content_(std::move(content)) {}
bool ItemReader::Next(Item* /*item*/) { return false; }
bool ItemReader::ReadText(std::string* /*text*/, std::string_view /*expected*/, std::string* /*err*/) { return false; }
bool ItemReader::ReadNumber(float* /*value*/, std::string_view /*expected*/, std::string* /*err*/) { return false; }
bool ItemReader::ReadWhole(int* /*value*/, std::string_view /*expected*/, std::string* /*err*/) { return false; }
