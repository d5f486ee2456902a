#pragma once

// Zip archives made in memory as archivers write them: local headers with
// the data, then the directory and its end record.

#include <string>
#include <vector>

struct ZipItem {
  std::string name;
  std::string data;
  bool deflated;
};

std::string MakeZip(const std::vector<ZipItem>& items);
