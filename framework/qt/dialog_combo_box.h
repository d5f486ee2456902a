#pragma once

#include <QComboBox>
#include <cstdint>
#include <functional>

#include "framework/platform_controls.h"

// A combo box as the template's COMBOBOX makes it: a drop-down list
// (CBS_DROPDOWNLIST) or, for CBS_DROPDOWN, one whose field can be typed in;
// CBS_SORT keeps its items in order. As on Windows, it starts with nothing
// selected, adding items selects none, and only the user's changes of the
// selection are told (UserChangedSelection).
class DialogComboBox final : public QComboBox, public platform::ComboBox {
 public:
  DialogComboBox(std::uint32_t style, QWidget* parent);

  void ResetContent() override;
  int AddString(const Text& text) override;
  int Count() const override;
  int Selection() const override;
  int Select(int index) override;
  Text ItemText(int index) const override;

  // Called with every change of the selection that the user made.
  void OnUserChangedSelection(std::function<void()> handler) { m_onUserChange = std::move(handler); }

 private:
  // Runs a change as the program's: no notification.
  template <typename Change>
  auto AsProgram(Change change) {
    const bool was = m_programChanging;
    m_programChanging = true;
    auto result = change();
    m_programChanging = was;
    return result;
  }

  bool m_sorted;
  bool m_programChanging = false;
  std::function<void()> m_onUserChange;
};
