#pragma once

// A whole address in one piece (as the invoice issuers' register and
// supplier masters write it) split into its prefecture and its city, as the
// corporations' register keeps them apart.

#include <string_view>

struct AddressParts {
  std::string_view prefecture;  // 東京都; empty where the address begins with none
  std::string_view city;        // 千代田区, 横浜市中区, 西多摩郡奥多摩町; empty where none is found
};

// The parts of `address` (UTF-8), views into it. A city is read up to its
// 市 (with a designated city's ward, 区, after it), else its 郡 and the 町
// or 村 after it, else its 区, 町 or 村; a name that begins with one of
// those (市川市, 町田市) or doubles it (四日市市) is read whole.
AddressParts SplitAddress(std::string_view address);

// Whether an address (split) lies in the prefecture and city asked for; an
// empty part asks nothing.
bool AddressIn(const AddressParts& parts, std::string_view prefecture, std::string_view city);
