#define NCURSES_WIDECHAR 1
#include "platform/tui/curses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>

#include "platform/tui/key_sequences.h"
#include "platform/tui/text.h"

namespace kovran::tui {

namespace {

// Our own key codes for sequences that the terminal description may lack.
constexpr int kPasteBegin = 0x400;
constexpr int kPasteEnd = 0x401;

constexpr auto kDoubleClickTime = std::chrono::milliseconds(400);

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) in curses terms.
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void EnsureUtf8Locale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

class CursesTerminal : public Terminal {
 public:
  explicit CursesTerminal(SCREEN* screen) : screen_(screen) {
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    hasColor_ = has_colors();
    if (hasColor_) start_color();
    DefineKeys();
    Activate();
  }

  ~CursesTerminal() override {
    Deactivate();
    endwin();
    delscreen(screen_);
  }

  Point Size() const override {
    int h = 0;
    int w = 0;
    getmaxyx(stdscr, h, w);
    return {w, h};
  }

  bool HasColor() const override { return hasColor_; }

  void Show(const ScreenBuffer& buffer, Point cursor, bool cursorVisible) override {
    if (shown_.Width() != buffer.Width() || shown_.Height() != buffer.Height()) {
      shown_.Resize(buffer.Width(), buffer.Height());
      redrawAll_ = true;
    }
    for (int y = 0; y < buffer.Height(); ++y) {
      for (int x = 0; x < buffer.Width(); ++x) {
        const Cell& cell = buffer.At(x, y);
        if (!redrawAll_ && shown_.At(x, y) == cell) continue;
        shown_.At(x, y) = cell;
        Put(x, y, cell);
      }
    }
    redrawAll_ = false;
    if (cursorVisible) move(cursor.y, cursor.x);
    if (cursorVisible != cursorShown_) {
      curs_set(cursorVisible ? 1 : 0);
      cursorShown_ = cursorVisible;
    }
    refresh();
  }

  bool Poll(Event& event, bool wait) override {
    for (;;) {
      timeout(wait ? -1 : 0);
      wint_t ch = 0;
      errno = 0;
      const int kind = get_wch(&ch);
      if (kind == ERR) {
        if (!wait) return false;
        if (errno == EINTR) continue;
        // A blocking read that ends without a key: the terminal hung up.
        throw TerminalLost();
      }
      if (Translate(kind, ch, event)) return true;
      if (!wait) {
        // Something that is no event (a lone mouse motion): look for more.
        continue;
      }
    }
  }

  void Suspend() override {
    Deactivate();
    endwin();
    std::fflush(stdout);
  }

  void Resume() override {
    refresh();
    Activate();
    clearok(curscr, TRUE);
    redrawAll_ = true;
  }

  void Beep() override { beep(); }

 private:
  void Activate() {
    mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
    mouseinterval(0);
    // Button-event tracking (drags) and bracketed paste.
    std::fputs("\033[?1002h\033[?2004h", stdout);
    std::fflush(stdout);
    cursorShown_ = true;
    curs_set(0);
    cursorShown_ = false;
  }

  void Deactivate() {
    std::fputs("\033[?2004l\033[?1002l", stdout);
    std::fflush(stdout);
    mousemask(0, nullptr);
    curs_set(1);
  }

  void DefineKeys() {
    define_key("\033[200~", kPasteBegin);
    define_key("\033[201~", kPasteEnd);
    // Modified cursor keys as the terminal description names them (kLFT5 = Ctrl+Left).
    struct Named {
      const char* base;
      KeyCode key;
    };
    static constexpr Named kNamed[] = {{"kLFT", kbLeft}, {"kRIT", kbRight}, {"kUP", kbUp},
                                       {"kDN", kbDown},  {"kHOM", kbHome},  {"kEND", kbEnd},
                                       {"kPRV", kbPgUp}, {"kNXT", kbPgDn},  {"kDC", kbDel}};
    for (const Named& named : kNamed) {
      for (int m = 2; m <= 8; ++m) {
        const std::string name = named.base + std::to_string(m);
        const char* seq = tigetstr(name.c_str());
        if (seq == nullptr || seq == reinterpret_cast<char*>(-1)) continue;
        const int code = key_defined(seq);
        if (code > 0) namedKeys_[code] = named.key | XtermModifiers(m);
      }
    }
  }

  // Pairs are given out as the screen first needs them, one per (foreground,
  // background): the attributes of the palettes need far fewer pairs than the 64 of the
  // linux console. With 16 colours and room for every combination the bright
  // foregrounds are colours of their own; otherwise they are the eight colours in bold.
  bool BrightColors() const { return COLORS >= 16 && COLOR_PAIRS > 8 * 16; }

  short PairFor(Attr attr) {
    const bool bright = BrightColors();
    const int fg = bright ? attr & 0x0F : attr & 0x07;
    const int bg = (attr >> 4) & 0x07;
    short& pair = pairs_[static_cast<std::size_t>(bg * 16 + fg)];
    if (pair == 0 && nextPair_ < COLOR_PAIRS) {
      // Out of pairs (a terminal with very few), a colour falls back to the default pair.
      pair = static_cast<short>(nextPair_++);
      init_pair(pair, static_cast<short>(kCursesColor[fg & 7] + (fg & 8)), kCursesColor[bg]);
    }
    return pair;
  }

  void Put(int x, int y, const Cell& cell) {
    wchar_t text[2] = {static_cast<wchar_t>(cell.ch), 0};
    if (!IsPrintable(cell.ch) || ::wcwidth(text[0]) != 1) text[0] = L'?';
    attr_t attrs = A_NORMAL;
    short pair = 0;
    if (hasColor_) {
      pair = PairFor(cell.attr);
      if ((cell.attr & 8) && !BrightColors()) attrs |= A_BOLD;
    } else {
      if (cell.attr & 0x70) attrs |= A_REVERSE;
      if (cell.attr & 0x08) attrs |= A_BOLD;
      if ((cell.attr & 0x77) == 0x01) attrs |= A_UNDERLINE;
    }
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvadd_wch(y, x, &cc);
  }

  static Event CharKey(wint_t ch) {
    switch (ch) {
      case 9:
        return Event::Key(kbTab);
      case 10:
      case 13:
        return Event::Key(kbEnter);
      case 8:
      case 127:
        return Event::Key(kbBack);
      case 27:
        return Event::Key(kbEsc);
      default:
        break;
    }
    if (ch >= 1 && ch <= 26) return Event::Key(CtrlKey(static_cast<KeyCode>(U'a' + ch - 1)));
    const auto c = static_cast<char32_t>(ch);
    if (!IsPrintable(c)) return Event{};
    return Event::Key(c, c);
  }

  KeyCode FunctionKey(int code) const {
    switch (code) {
      case KEY_UP:
        return kbUp;
      case KEY_DOWN:
        return kbDown;
      case KEY_LEFT:
        return kbLeft;
      case KEY_RIGHT:
        return kbRight;
      case KEY_HOME:
        return kbHome;
      case KEY_END:
        return kbEnd;
      case KEY_PPAGE:
        return kbPgUp;
      case KEY_NPAGE:
        return kbPgDn;
      case KEY_IC:
        return kbIns;
      case KEY_DC:
        return kbDel;
      case KEY_BACKSPACE:
        return kbBack;
      case KEY_ENTER:
        return kbEnter;
      case KEY_BTAB:
        return kbShiftTab;
      case KEY_SLEFT:
        return ShiftKey(kbLeft);
      case KEY_SRIGHT:
        return ShiftKey(kbRight);
      case KEY_SR:
        return ShiftKey(kbUp);
      case KEY_SF:
        return ShiftKey(kbDown);
      case KEY_SHOME:
        return ShiftKey(kbHome);
      case KEY_SEND:
        return ShiftKey(kbEnd);
      case KEY_SDC:
        return ShiftKey(kbDel);
      case KEY_SIC:
        return ShiftKey(kbIns);
      default:
        break;
    }
    if (code >= KEY_F(1) && code <= KEY_F(63)) {
      // Terminal descriptions number F13.. as the modified F1..F12.
      const int n = code - KEY_F(0) - 1;
      static constexpr KeyCode kMods[6] = {0, kbShift, kbCtrl, kbCtrl | kbShift, kbAlt, kbAlt | kbShift};
      return FKey(n % 12 + 1) | kMods[n / 12];
    }
    auto it = namedKeys_.find(code);
    return it != namedKeys_.end() ? it->second : kbNoKey;
  }

  bool Translate(int kind, wint_t ch, Event& event) {
    if (kind == OK && ch == 27) return TranslateEscape(event);
    if (kind == OK) {
      event = CharKey(ch);
      return event.what != evNothing;
    }
    switch (ch) {
      case KEY_RESIZE:
        event = Event{};
        event.what = evResize;
        return true;
      case KEY_MOUSE:
        return TranslateMouse(event);
      case kPasteBegin:
        return ReadPaste(event);
      case kPasteEnd:
        return false;
      default:
        break;
    }
    const KeyCode key = FunctionKey(static_cast<int>(ch));
    if (key == kbNoKey) return false;
    event = Event::Key(key);
    return true;
  }

  // Esc alone, or Alt with the key that follows at once.
  bool TranslateEscape(Event& event) {
    timeout(30);
    wint_t next = 0;
    const int kind = get_wch(&next);
    if (kind == ERR) {
      event = Event::Key(kbEsc);
      return true;
    }
    if (kind == OK && next == 27) {
      // Two Esc in a row are two Esc keys; the second may begin a sequence.
      unget_wch(27);
      event = Event::Key(kbEsc);
      return true;
    }
    if (kind == OK && (next == '[' || next == 'O')) return TranslateSequence(static_cast<char>(next), event);
    Event inner;
    if (!Translate(kind, next, inner) || inner.what != evKeyDown) {
      event = inner;
      return inner.what != evNothing;
    }
    const KeyCode key = inner.ch != 0 ? static_cast<KeyCode>(FoldCase(inner.ch)) : inner.key;
    event = Event::Key(key | kbAlt);
    return true;
  }

  // A key sequence that the terminal description does not list (tmux's Home under
  // TERM=xterm, the linux console's F1 elsewhere). Its characters never become text:
  // a sequence that names no key is dropped whole.
  bool TranslateSequence(char introducer, Event& event) {
    std::string text(1, introducer);
    for (;;) {
      const DecodedSequence decoded = DecodeKeySequence(text);
      if (decoded.status == SequenceStatus::Key) {
        event = Event::Key(decoded.key);
        return true;
      }
      if (decoded.status == SequenceStatus::Unknown) return false;
      wint_t next = 0;
      const int kind = get_wch(&next);  // the timeout of the Esc that began it
      // The three bytes of an X10 mouse report may be any; they only count here.
      const bool mouseReport = text.rfind("[M", 0) == 0;
      if (kind == OK && (next < 0x80 || mouseReport)) {
        text += next < 0x80 ? static_cast<char>(next) : ' ';
        continue;
      }
      // The characters stop or something else comes: "Esc [" typed alone was Alt+[.
      if (kind == OK) unget_wch(next);
      if (kind == KEY_CODE_YES) ungetch(static_cast<int>(next));
      if (text.size() > 1) return false;
      event = Event::Key(AltKey(static_cast<KeyCode>(introducer)));
      return true;
    }
  }

  bool ReadPaste(Event& event) {
    std::string text;
    for (;;) {
      timeout(1000);  // a paste comes at once; a lost end marker does not hang the program
      wint_t ch = 0;
      const int kind = get_wch(&ch);
      if (kind == ERR || (kind == KEY_CODE_YES && ch == kPasteEnd)) break;
      if (kind == OK) AppendUtf8(text, static_cast<char32_t>(ch));
    }
    event = Event{};
    event.what = evPaste;
    event.text = std::move(text);
    return true;
  }

  bool TranslateMouse(Event& event) {
    MEVENT me{};
    if (getmouse(&me) != OK) return false;
    const Point where{me.x, me.y};
    const mmask_t state = me.bstate;
    if (state & BUTTON4_PRESSED) {
      event = Event::Wheel(where, -1);
      return true;
    }
#ifdef BUTTON5_PRESSED
    if (state & BUTTON5_PRESSED) {
      event = Event::Wheel(where, 1);
      return true;
    }
#endif
    if (state & (BUTTON1_PRESSED | BUTTON3_PRESSED)) {
      const auto now = std::chrono::steady_clock::now();
      const bool doubleClick = where == lastPress_ && now - lastPressTime_ < kDoubleClickTime;
      lastPress_ = where;
      lastPressTime_ = doubleClick ? std::chrono::steady_clock::time_point{} : now;
      event = Event::Mouse(evMouseDown, where, doubleClick);
      event.buttons = (state & BUTTON1_PRESSED) ? mbLeftButton : mbRightButton;
      buttonDown_ = true;
      return true;
    }
    if (state & (BUTTON1_RELEASED | BUTTON3_RELEASED)) {
      event = Event::Mouse(evMouseUp, where);
      buttonDown_ = false;
      return true;
    }
    if ((state & REPORT_MOUSE_POSITION) && buttonDown_) {
      event = Event::Mouse(evMouseMove, where);
      return true;
    }
    return false;
  }

  SCREEN* screen_;
  bool hasColor_ = false;
  ScreenBuffer shown_;
  bool redrawAll_ = true;
  bool cursorShown_ = false;
  std::array<short, 8 * 16> pairs_{};  // by background * 16 + foreground; 0 while not given out
  int nextPair_ = 1;
  std::map<int, KeyCode> namedKeys_;
  bool buttonDown_ = false;
  Point lastPress_{-1, -1};
  std::chrono::steady_clock::time_point lastPressTime_{};
};

}  // namespace

bool TerminalAvailable() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

std::unique_ptr<Terminal> OpenCursesTerminal() {
  if (!TerminalAvailable()) return nullptr;
  EnsureUtf8Locale();
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return nullptr;
  set_term(screen);
  return std::make_unique<CursesTerminal>(screen);
}

}  // namespace kovran::tui
