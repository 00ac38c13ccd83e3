/*
 * Builds menu trees, draws the bar and its pull-down box, and turns keys and clicks into commands.
 * MenuBar::HandleEvent either rewrites an item's key as its command or calls Execute, which runs
 * its own event loop until a command or 0 comes back; a command is then queued with PutEvent.
 * Execute keeps the bar entry in highlighted_ and the box item in MenuBox::current_, and the Draw
 * methods show both. The box refers to the item lists inside menus_, so these must stay unchanged
 * while a menu runs.
 */
#include "platform/tui/menu.h"

#include <algorithm>

#include "platform/tui/application.h"
#include "platform/tui/commands.h"
#include "platform/tui/text.h"

namespace kovran::tui {

// The name must not be empty, since an empty name is what marks a separator. With kbNoKey as the
// key, the item can still be picked from the menu but FindKey passes it over.
MenuItem NewItem(std::string name, std::string keyText, KeyCode key, std::uint16_t command,
                 std::uint16_t helpCtx) {
  MenuItem item;
  item.name = std::move(name);
  item.keyText = std::move(keyText);
  item.key = key;
  item.command = command;
  item.helpCtx = helpCtx;
  return item;
}

MenuItem NewLine() { return MenuItem{}; }

// The command stays 0 and the key kbNoKey, so choosing works through the inner items. An empty
// list makes IsSubmenu() false, and the entry is then treated as a plain item with command 0.
MenuItem NewSubmenu(std::string name, std::uint16_t helpCtx, std::vector<MenuItem> items) {
  MenuItem item;
  item.name = std::move(name);
  item.helpCtx = helpCtx;
  item.items = std::move(items);
  return item;
}

namespace {

// Searches depth first in menu order, so of two items with the same key the earlier one is found,
// whether or not its command is enabled. A submenu's own key is not looked at, only its items. The
// kbNoKey test keeps items without a key from matching a kbNoKey lookup.
const MenuItem* FindKeyIn(const std::vector<MenuItem>& items, KeyCode key) {
  for (const MenuItem& item : items) {
    if (item.IsSubmenu()) {
      if (const MenuItem* found = FindKeyIn(item.items, key)) return found;
    } else if (!item.IsSeparator() && item.key != kbNoKey && item.key == key) {
      return &item;
    }
  }
  return nullptr;
}

/// The open pull-down menu: a framed box below its bar entry.
class MenuBox : public View {
 public:
  MenuBox(const Rect& bounds, const std::vector<MenuItem>& items) : View(bounds), items_(items) {
    SetShadow(true);
  }

  // The width fits the widest item, with two blanks at least between name and key text: a name of
  // 9 and a key text of 3 need 14 cells, so the box is 18 wide. The top is row 1, just below a bar
  // in row 0; Execute moves it when the bar stands elsewhere.
  static Rect BoundsFor(const std::vector<MenuItem>& items, int x, int screenWidth) {
    int inner = 10;
    for (const MenuItem& item : items) {
      int w = HotTextWidth(item.name);
      if (!item.keyText.empty()) w += 2 + TextWidth(item.keyText);
      inner = std::max(inner, w);
    }
    const int width = inner + 4;  // frame and a blank on each side
    // Shifts the box left when it would pass the right edge: 18 wide at x 70 on an 80 column
    // screen becomes x 62. The outer max wins on a screen narrower than the box, which then starts
    // at column 0.
    x = std::max(0, std::min(x, screenWidth - width));
    return Rect(x, 1, x + width, 1 + static_cast<int>(items.size()) + 2);
  }

  // Gives the index of the item under a screen position, or -1 for the frame, a separator or a
  // point outside. Local row 0 is the top border, so row 1 is item 0; with 3 items row 4 is the
  // bottom border and gives -1.
  int ItemAt(Point global) const {
    const Point p = MakeLocal(global);
    const int i = p.y - 1;
    if (p.x < 1 || p.x >= Size().x - 1 || i < 0 || i >= static_cast<int>(items_.size())) return -1;
    return items_[static_cast<std::size_t>(i)].IsSeparator() ? -1 : i;
  }

  void Draw(Canvas& canvas) override {
    const int w = Size().x;
    const Attr normal = Color(Role::MenuNormal);
    canvas.Fill(Extent(), U' ', normal);
    canvas.Put(0, 0, U'┌', normal);
    canvas.Put(w - 1, 0, U'┐', normal);
    const int bottom = Size().y - 1;
    canvas.Put(0, bottom, U'└', normal);
    canvas.Put(w - 1, bottom, U'┘', normal);
    for (int x = 1; x < w - 1; ++x) {
      canvas.Put(x, 0, U'─', normal);
      canvas.Put(x, bottom, U'─', normal);
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const int y = static_cast<int>(i) + 1;
      const MenuItem& item = items_[i];
      if (item.IsSeparator()) {
        canvas.Put(0, y, U'├', normal);
        for (int x = 1; x < w - 1; ++x) canvas.Put(x, y, U'─', normal);
        canvas.Put(w - 1, y, U'┤', normal);
        continue;
      }
      // A submenu made by NewSubmenu carries command 0, so it counts as enabled without asking
      // CommandEnabled.
      const bool enabled = item.IsSubmenu() || CommandEnabled(item.command);
      const bool current = static_cast<int>(i) == current_;
      const Attr text = Color(current ? (enabled ? Role::MenuSelected : Role::MenuSelectedDisabled)
                                      : (enabled ? Role::MenuNormal : Role::MenuDisabled));
      // A disabled item shows its hot letter in the plain text colour, so that nothing suggests
      // the letter would work.
      const Attr hot = enabled ? Color(current ? Role::MenuSelectedShortcut : Role::MenuShortcut) : text;
      canvas.Put(0, y, U'│', normal);
      canvas.Put(w - 1, y, U'│', normal);
      canvas.Fill(Rect(1, y, w - 1, y + 1), U' ', text);
      canvas.HotText(2, y, item.name, text, hot);
      // Right-aligned with one blank before the frame: in a box 18 wide a key text of 3 takes
      // columns 13 to 15.
      if (!item.keyText.empty()) canvas.Text(w - 2 - TextWidth(item.keyText), y, item.keyText, text);
    }
  }

  // Index of the highlighted item, -1 for none; MenuBar::Execute sets it directly.
  int current_ = -1;

 private:
  // A reference, not a copy: the list must outlive the box.
  const std::vector<MenuItem>& items_;
};

// The next item in `direction` that is no separator, wrapping at both ends; -1 when there is none.
// Starting at -1 with direction 1 finds the first item, starting at 0 with direction -1 the last.
// After n steps every item has been tried, `from` included, so a lone selectable item finds
// itself.
int Step(const std::vector<MenuItem>& items, int from, int direction) {
  const int n = static_cast<int>(items.size());
  if (n == 0) return -1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    // Adding n before the second % keeps the index from going negative: with n = 5, from 0
    // upwards, -1 % 5 is -1, and -1 + 5 gives 4.
    i = ((i + direction) % n + n) % n;
    if (!items[static_cast<std::size_t>(i)].IsSeparator()) return i;
  }
  return -1;
}

int ItemWithHotKey(const std::vector<MenuItem>& items, char32_t letter) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!items[i].IsSeparator() && HotKeyOf(items[i].name) == FoldCase(letter)) return static_cast<int>(i);
  return -1;
}

}  // namespace

MenuBar::MenuBar(const Rect& bounds, std::vector<MenuItem> menus) : View(bounds), menus_(std::move(menus)) {
  AddOptions(ofPreProcess);
  SetGrow(gfGrowHiX);
}

const MenuItem* MenuBar::FindKey(KeyCode key) const { return FindKeyIn(menus_, key); }

// Entries are separated by one blank: " ≡ Datei Nutzen"; a highlighted entry covers
// the blanks on both of its sides.
int MenuBar::EntryX(std::size_t index) const {
  int x = 1;
  // For "≡", "Datei" and "Nutzen" the entries begin at 1, 3 and 9: each adds its width and one
  // blank.
  for (std::size_t i = 0; i < index && i < menus_.size(); ++i) x += HotTextWidth(menus_[i].name) + 1;
  return x;
}

int MenuBar::EntryAt(int x) const {
  for (std::size_t i = 0; i < menus_.size(); ++i) {
    const int start = EntryX(i);
    // The blank between two entries belongs to both ranges, and the left one wins because it is
    // tested first: with entries at 1 and 3, column 2 gives entry 0.
    if (x >= start - 1 && x <= start + HotTextWidth(menus_[i].name)) return static_cast<int>(i);
  }
  return -1;
}

void MenuBar::Draw(Canvas& canvas) {
  const Attr normal = Color(Role::MenuNormal);
  canvas.Fill(Extent(), U' ', normal);
  for (std::size_t i = 0; i < menus_.size(); ++i) {
    const MenuItem& item = menus_[i];
    const bool enabled = item.IsSubmenu() || CommandEnabled(item.command);
    const bool current = static_cast<int>(i) == highlighted_;
    const Attr text = Color(current ? (enabled ? Role::MenuSelected : Role::MenuSelectedDisabled)
                                    : (enabled ? Role::MenuNormal : Role::MenuDisabled));
    const Attr hot = enabled ? Color(current ? Role::MenuSelectedShortcut : Role::MenuShortcut) : text;
    const int x = EntryX(i);
    const int w = HotTextWidth(item.name);
    if (current) canvas.Fill(Rect(x - 1, 0, x + w + 1, 1), U' ', text);
    canvas.HotText(x, 0, item.name, text, hot);
  }
}

void MenuBar::HandleEvent(Event& event) {
  if (event.what == evKeyDown) {
    // Takes Alt alone, without Ctrl or Shift. Subtracting kbAlt leaves the code that is compared
    // as a letter; codes from kbSpecial up are not letters and go on to the FindKey lookup.
    if ((event.key & kbAlt) && !(event.key & (kbCtrl | kbShift)) && event.key - kbAlt < kbSpecial) {
      const int entry = ItemWithHotKey(menus_, static_cast<char32_t>(event.key - kbAlt));
      if (entry >= 0) {
        ClearEvent(event);
        const std::uint16_t command = Execute(static_cast<std::size_t>(entry), true);
        if (command != 0) PutEvent(Event::Command(command));
        return;
      }
    }
    const MenuItem* item = FindKey(event.key);
    // The event is replaced rather than cleared, so the caller goes on with a command in place of
    // the key. The key of a disabled item stays as it was.
    if (item != nullptr && CommandEnabled(item->command)) event = Event::Command(item->command);
  } else if (event.what == evCommand && event.command == cmMenu) {
    ClearEvent(event);
    const std::uint16_t command = Execute(0, false);
    if (command != 0) PutEvent(Event::Command(command));
  } else if (event.what == evMouseDown) {
    const int entry = EntryAt(MakeLocal(event.where).x);
    ClearEvent(event);
    if (entry < 0) return;
    const std::uint16_t command = Execute(static_cast<std::size_t>(entry), true);
    if (command != 0) PutEvent(Event::Command(command));
  }
}

// A modal loop that reads events straight from the application. It returns 0 at once without an
// application or entries, and an `entry` past the end means the last one.
std::uint16_t MenuBar::Execute(std::size_t entry, bool open) {
  Application* app = App();
  if (app == nullptr || menus_.empty()) return 0;
  int bar = static_cast<int>(std::min(entry, menus_.size() - 1));
  std::unique_ptr<MenuBox> box;
  // Takes the highlight off on every return path, of which the loop below has many.
  struct Unhighlight {
    MenuBar& bar;
    ~Unhighlight() {
      bar.highlighted_ = -1;
      bar.Invalidate();
    }
  } unhighlight{*this};

  // Reads `bar` at each call, so `bar` must be set before openBox or Step(items(), ...) is used
  // for another entry.
  auto items = [&]() -> const std::vector<MenuItem>& { return menus_[static_cast<std::size_t>(bar)].items; };
  // Replaces the open box by that of the current entry, with `item` highlighted. For an entry
  // without a submenu `box` stays null, which the loop reads as "no box open".
  auto openBox = [&](int item) {
    box.reset();
    if (!menus_[static_cast<std::size_t>(bar)].IsSubmenu()) return;
    const Rect r = MenuBox::BoundsFor(items(), MakeGlobal({EntryX(static_cast<std::size_t>(bar)) - 1, 0}).x,
                                      app->Size().x);
    box = std::make_unique<MenuBox>(r.Moved(0, MakeGlobal({0, 0}).y), items());
    box->current_ = item;
    app->InsertView(*box);
  };
  // An item chosen: its command when enabled, else nothing happens and the menu stays.
  auto choose = [&](const MenuItem& item) -> bool {
    return !item.IsSubmenu() && CommandEnabled(item.command);
  };

  highlighted_ = bar;
  if (open) openBox(Step(items(), -1, 1));
  Invalidate();
  for (;;) {
    Event event;
    app->GetEvent(event);
    Invalidate();
    if (event.what == evCommand) {
      // A command from elsewhere (the status line) closes the menu and is carried out.
      app->PutEvent(event);
      return 0;
    }
    if (event.what == evMouseDown || event.what == evMouseMove || event.what == evMouseUp) {
      // EntryAt looks only at the column, so MouseInView must rule out positions below the bar
      // first.
      const int onBar = MouseInView(event.where) ? EntryAt(MakeLocal(event.where).x) : -1;
      const int onItem = box && box->MouseInView(event.where) ? box->ItemAt(event.where) : -1;
      const bool inBox = box && box->MouseInView(event.where);
      if (onBar >= 0 && (event.what != evMouseUp)) {
        if (onBar != bar || !box) {
          bar = onBar;
          highlighted_ = bar;
          // No item is highlighted yet, as the pointer is still on the bar.
          openBox(-1);
          if (!menus_[static_cast<std::size_t>(bar)].IsSubmenu() && event.what == evMouseDown) {
            if (choose(menus_[static_cast<std::size_t>(bar)]))
              return menus_[static_cast<std::size_t>(bar)].command;
          }
        }
      } else if (onItem >= 0 && event.what != evMouseUp) {
        box->current_ = onItem;
      } else if (event.what == evMouseUp) {
        // Choosing on release lets the user press on the bar, drag to an item and let go. A
        // release elsewhere, or on a disabled item, leaves the menu open.
        if (onItem >= 0 && choose(items()[static_cast<std::size_t>(onItem)]))
          return items()[static_cast<std::size_t>(onItem)].command;
      } else if (event.what == evMouseDown && !inBox) {
        return 0;  // a click outside the menu closes it
      }
      continue;
    }
    if (event.what == evPaste) continue;
    if (event.what != evKeyDown) continue;
    const KeyCode key = event.key;
    if (key == kbEsc) {
      // The first Esc closes only the box and keeps the bar active; the next one leaves the menu.
      if (box) {
        box.reset();
        continue;
      }
      return 0;
    }
    if (key == kbF10) return 0;
    if (key == kbLeft || key == kbRight) {
      const int n = static_cast<int>(menus_.size());
      // Going left adds n - 1 instead of subtracting 1, so the index never turns negative: with 3
      // entries, 0 becomes 2.
      bar = (bar + (key == kbLeft ? n - 1 : 1)) % n;
      highlighted_ = bar;
      if (box) openBox(Step(items(), -1, 1));
      continue;
    }
    if (key == kbDown || key == kbUp || key == kbEnter || key == kbHome || key == kbEnd) {
      if (!box) {
        const MenuItem& top = menus_[static_cast<std::size_t>(bar)];
        if (!top.IsSubmenu()) {
          if (key == kbEnter && choose(top)) return top.command;
          continue;
        }
        // Up and End open the box on its last selectable item, Down, Enter and Home on the first.
        openBox(key == kbUp || key == kbEnd ? Step(items(), 0, -1) : Step(items(), -1, 1));
        continue;
      }
      if (key == kbEnter) {
        if (box->current_ >= 0 && choose(items()[static_cast<std::size_t>(box->current_)]))
          return items()[static_cast<std::size_t>(box->current_)].command;
        continue;
      }
      if (key == kbHome)
        box->current_ = Step(items(), -1, 1);
      else if (key == kbEnd)
        box->current_ = Step(items(), 0, -1);
      else
        box->current_ = Step(items(), box->current_ < 0 ? (key == kbDown ? -1 : 0) : box->current_,
                             key == kbDown ? 1 : -1);
      continue;
    }
    // A letter: with Alt it picks an entry of the bar; plain, an item of the open box
    // (or, with the box closed, an entry of the bar).
    const bool alt = (key & kbAlt) && !(key & (kbCtrl | kbShift)) && key - kbAlt < kbSpecial;
    const char32_t letter = alt ? static_cast<char32_t>(key - kbAlt) : event.ch;
    // Each key with a letter ends in this block, matched or not; only keys without one get to the
    // FindKey lookup below.
    if (letter != 0) {
      if (box && !alt) {
        const int item = ItemWithHotKey(items(), letter);
        if (item >= 0) {
          // The highlight moves even to a disabled item, which then is not chosen.
          box->current_ = item;
          if (choose(items()[static_cast<std::size_t>(item)]))
            return items()[static_cast<std::size_t>(item)].command;
        }
        continue;
      }
      const int hit = ItemWithHotKey(menus_, letter);
      if (hit >= 0) {
        bar = hit;
        highlighted_ = bar;
        openBox(Step(items(), -1, 1));
      }
      continue;
    }
    // An item's own key chooses it from anywhere.
    if (const MenuItem* item = FindKey(key)) {
      if (CommandEnabled(item->command)) return item->command;
    }
  }
}

}  // namespace kovran::tui
