// The menu bar with its pull-down menus: items with "~" hot letters, key texts, hot
// keys and separator lines; disabled commands are shown grey and cannot be chosen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tui/keys.h"
#include "platform/tui/view.h"

namespace kovran::tui {

struct MenuItem {
  std::string name;  // "~" marks the hot letter; empty for a separator line
  std::string keyText;
  KeyCode key = kbNoKey;  // works while the menu is closed too
  std::uint16_t command = 0;
  std::uint16_t helpCtx = 0;
  std::vector<MenuItem> items;  // a submenu when not empty

  bool IsSeparator() const { return name.empty(); }
  bool IsSubmenu() const { return !items.empty(); }
};

MenuItem NewItem(std::string name, std::string keyText, KeyCode key, std::uint16_t command,
                 std::uint16_t helpCtx = 0);
MenuItem NewLine();
MenuItem NewSubmenu(std::string name, std::uint16_t helpCtx, std::vector<MenuItem> items);

/// One row: its entries are the submenus. F10 (cmMenu), Alt with an entry's hot letter
/// or a click opens it; an item's key chooses it while the menu is closed.
class MenuBar : public View {
 public:
  MenuBar(const Rect& bounds, std::vector<MenuItem> menus);

  const std::vector<MenuItem>& Menus() const { return menus_; }
  /// The item with this hot key, searched through every submenu; nullptr for none.
  const MenuItem* FindKey(KeyCode key) const;
  /// The column where entry `index` begins.
  int EntryX(std::size_t index) const;

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;

  /// Runs the menu with entry `entry` highlighted, its submenu open when `open`;
  /// returns the command chosen (0 for none).
  std::uint16_t Execute(std::size_t entry, bool open);

 private:
  int EntryAt(int x) const;

  std::vector<MenuItem> menus_;
  int highlighted_ = -1;  // the entry shown selected while the menu runs
};

}  // namespace kovran::tui
