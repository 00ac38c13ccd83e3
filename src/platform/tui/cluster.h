// Radio buttons and check boxes: items with "~" hot letters in columns; the value is
// the chosen item (radio buttons) or a bit set with bit 0 for the first box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tui/view.h"

namespace kovran::tui {

class Cluster : public View {
 public:
  Cluster(const Rect& bounds, std::vector<std::string> items);

  std::uint32_t Value() const { return value_; }
  virtual void SetValue(std::uint32_t value);
  const std::vector<std::string>& Items() const { return items_; }
  /// The item with the cursor.
  int Current() const { return sel_; }

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;

 protected:
  virtual bool Marked(int item) const = 0;
  virtual void Press(int item) = 0;
  /// The cursor moved to `item` with a cursor key.
  virtual void MovedTo(int item) { (void)item; }
  /// The box around the mark, such as " ( ) ", and the mark put into it.
  virtual const char32_t* Icon() const = 0;
  virtual char32_t MarkChar() const = 0;
  void Set(std::uint32_t value);
  void MoveSel(int item);

 private:
  int Column(int item) const;  // first column of the item's box
  int ItemAt(Point local) const;

  std::vector<std::string> items_;
  std::vector<char32_t> hot_;
  std::uint32_t value_ = 0;
  int sel_ = 0;
};

class RadioButtons : public Cluster {
 public:
  using Cluster::Cluster;
  /// The cursor goes to the chosen item.
  void SetValue(std::uint32_t value) override {
    Cluster::SetValue(value);
    if (value < Items().size()) MoveSel(static_cast<int>(value));
  }

 protected:
  bool Marked(int item) const override { return Value() == static_cast<std::uint32_t>(item); }
  void Press(int item) override { Set(static_cast<std::uint32_t>(item)); }
  void MovedTo(int item) override { Press(item); }
  const char32_t* Icon() const override { return U" ( ) "; }
  char32_t MarkChar() const override { return U'•'; }
};

class CheckBoxes : public Cluster {
 public:
  using Cluster::Cluster;

 protected:
  bool Marked(int item) const override { return item < 32 && (Value() >> item) & 1u; }
  void Press(int item) override {
    if (item < 32) Set(Value() ^ (1u << item));
  }
  const char32_t* Icon() const override { return U" [ ] "; }
  char32_t MarkChar() const override { return U'X'; }
};

}  // namespace kovran::tui
