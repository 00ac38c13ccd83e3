/*
 * Shows the option dialogs from a table and moves values between their controls and the global
 * Settings. RunOptionDialog finds the layout for a command, has Build make the controls in table
 * order and keeps a Binding for each control with a settings field. Show fills the bound controls
 * before the dialog runs, and Store writes them back only if it was not cancelled. The member
 * pointer type held in Field selects the class a view is cast to in both, so a control's kind and
 * its field type must match.
 */
#include "shell/option_dialogs.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/cp437.h"
#include "platform/tui/application.h"
#include "platform/tui/button.h"
#include "platform/tui/cluster.h"
#include "platform/tui/history.h"
#include "platform/tui/static_text.h"
#include "platform/tui/window.h"
#include "settings/settings.h"
#include "shell/commands.h"
#include "ui/windows/validated_input_lines.h"

namespace kovran {

namespace {

using tui::Rect;

// The settings field a control shows and stores.
using Field =
    std::variant<std::monostate, std::uint16_t TSettings::*, std::int32_t TSettings::*, double TSettings::*,
                 Cp437String<79> TSettings::*, Cp437String<15> TSettings::*, Cp437String<4> TSettings::*>;

// Decides which view Build makes and which members of Control count. Radio to FileName carry a
// settings field; the kinds from Label on have none.
enum class Kind { Radio, Check, Real, Int, NonEmpty, FileName, Label, History, Static, Button };

// One control of a dialog. Labels and history buttons belong to the control inserted
// just before them.
struct Control {
  Kind kind;
  Rect bounds;
  std::vector<std::string> texts;  // items; the text of a label, static text or button; a default extension
  // The default is monostate, which marks a control without a setting; RunOptionDialog makes no
  // Binding for it.
  Field field = {};
  // The text lines in the table use 79, 15 and 4, the capacities of the three string types in
  // Field. A longer limit than the field's capacity would let the user type more than the setting
  // holds.
  int maxLength = 0;
  // Held as double for both number kinds; Build casts the limits to int32 for Int. The Int ranges
  // in the table, such as 297 to 500, are whole numbers, so the cast loses nothing.
  double min = 0;  // number lines: the range
  double max = 0;
  std::uint16_t command = 0;  // buttons; history lists: the list
  bool isDefault = false;
};

// Control bounds count from the dialog's own corner, not the screen's: the conversion dialog,
// Rect(18, 1, 60, 21), is 42 wide and 20 high, and its cancel button, at columns 23 to 36 and rows
// 17 to 19, lies inside that.
struct DialogLayout {
  std::uint16_t command;
  Rect bounds;
  const char* title;
  std::vector<Control> controls;
};

// This and the following factories tie a kind to its field type: passing a double member to Radio
// does not compile. Show and Store cast by field type alone, so a Control filled in by hand would
// lose that guard.
Control Radio(Rect r, std::vector<std::string> items, std::uint16_t TSettings::*field) {
  return {Kind::Radio, r, std::move(items), field};
}
Control Check(Rect r, std::vector<std::string> items, std::uint16_t TSettings::*field) {
  return {Kind::Check, r, std::move(items), field};
}
Control Real(Rect r, int maxLength, double min, double max, double TSettings::*field) {
  return {Kind::Real, r, {}, field, maxLength, min, max};
}
Control Int(Rect r, int maxLength, double min, double max, std::int32_t TSettings::*field) {
  return {Kind::Int, r, {}, field, maxLength, min, max};
}
// N is deduced from the field, but only the sizes listed in Field convert to the variant. A
// setting with another string size needs its type added there first.
template <std::size_t N>
Control NonEmpty(Rect r, int maxLength, Cp437String<N> TSettings::*field) {
  return {Kind::NonEmpty, r, {}, field, maxLength};
}
template <std::size_t N>
Control FileName(Rect r, int maxLength, std::string defaultExt, Cp437String<N> TSettings::*field) {
  return {Kind::FileName, r, {std::move(defaultExt)}, field, maxLength};
}
Control History(Rect r, std::uint16_t list) { return {Kind::History, r, {}, {}, 0, 0, 0, list}; }
Control Label(Rect r, std::string text) { return {Kind::Label, r, {std::move(text)}}; }
Control Static(Rect r, std::string text) { return {Kind::Static, r, {std::move(text)}}; }
Control Button(Rect r, std::string text, std::uint16_t command, bool isDefault = false) {
  return {Kind::Button, r, {std::move(text)}, {}, 0, 0, 0, command, isDefault};
}
// "~O~k" and "Abbruch", the buttons of most dialogs.
Control Ok(Rect r) { return Button(r, "~O~k", tui::cmOK, true); }
Control Cancel(Rect r) { return Button(r, "Abbruch", tui::cmCancel); }

// The order of rows and items carries meaning. A label or history button must follow the control
// it belongs to. The position of a radio item is the number stored: PostScript is 0, DXF 1 and BLD
// 2, which is what NewConverter switches on, so reordering the items would select the wrong
// writer.
const std::vector<DialogLayout>& Dialogs() {
  // Built on the first call and kept until the program ends, so the layout pointer RunOptionDialog
  // takes from it stays valid.
  static const std::vector<DialogLayout> dialogs{
      {cmOptConvert,
       Rect(18, 1, 60, 21),
       " Konversion ",
       {Radio(Rect(2, 3, 27, 6), {"~P~ostScript", "~D~XF-Datei (AutoCAD)", "~B~LD-Datei (GEDDY)"},
              &TSettings::OutputKind),
        Label(Rect(1, 2, 33, 3), "~K~onversion in"),
        Radio(Rect(2, 8, 23, 10), {"~m~m", "m~i~l ( 1/1000\" )"}, &TSettings::ApertureUnit),
        Label(Rect(1, 7, 33, 8), "~D~-Code-Größen in "),
        Check(Rect(2, 12, 28, 13), {"~F~lash'n Fly zulässig"}, &TSettings::ConvertFlags),
        Label(Rect(1, 11, 33, 12), "~G~ERBER-Syntax"),
        Real(Rect(2, 15, 14, 16), 10, 0.001, 1.0, &TSettings::GerberResolution),
        Label(Rect(1, 14, 33, 15), "~A~uflösung der GERBER-Datei (mm)"), Ok(Rect(5, 17, 18, 19)),
        Cancel(Rect(23, 17, 36, 19))}},
      {cmOptPostScript,
       Rect(18, 1, 59, 22),
       " PostScript ",
       {Real(Rect(15, 2, 27, 3), 10, 0.001, 1.0, &TSettings::PsScale),
        Label(Rect(1, 2, 14, 3), "~S~kalierung"),
        Real(Rect(15, 4, 27, 5), 10, 0.0, 25.4, &TSettings::PsMargin),
        Label(Rect(1, 4, 14, 5), "~R~and (mm)"),
        Radio(Rect(15, 6, 26, 9), {"~D~atei", "LPT~1~", "LPT~2~"}, &TSettings::PsTarget),
        Label(Rect(1, 6, 14, 7), "~A~usgabe auf"),
        Radio(Rect(15, 10, 32, 12), {"~L~inksbündig", "~Z~entriert"}, &TSettings::PsAlign),
        Label(Rect(1, 10, 14, 11), "~F~ormat"),
        Check(Rect(15, 13, 33, 15), {"invers", "gespiegelt"}, &TSettings::PsOptions),
        Label(Rect(1, 13, 14, 14), "~O~ptionen"),
        Real(Rect(15, 16, 27, 17), 10, 0.0, 1.5, &TSettings::PsInnerDiameter),
        Label(Rect(1, 16, 14, 17), "~I~nnen-φ (mm)"), Ok(Rect(5, 18, 18, 20)), Cancel(Rect(23, 18, 36, 20))}},
      {cmOptDxf,
       Rect(10, 2, 65, 17),
       " DXF-Dateien ",
       {Real(Rect(16, 2, 28, 3), 10, 0.0, 100.0, &TSettings::DxfOffsetX),
        Label(Rect(1, 2, 16, 3), "~X~-Offset (mm):"),
        Real(Rect(16, 4, 28, 5), 10, 0.0, 100.0, &TSettings::DxfOffsetY),
        Label(Rect(1, 4, 16, 5), "~Y~-Offset (mm):"),
        NonEmpty(Rect(16, 6, 28, 7), 15, &TSettings::DxfTraceLayer),
        Label(Rect(1, 6, 16, 7), "~T~race-Layer:"),
        Int(Rect(37, 6, 42, 7), 3, 1, 15, &TSettings::DxfTraceColor), Label(Rect(29, 6, 37, 7), "Farbe:"),
        NonEmpty(Rect(16, 8, 28, 9), 15, &TSettings::DxfPadLayer), Label(Rect(1, 8, 16, 9), "~A~ugen-Layer:"),
        Int(Rect(37, 8, 42, 9), 3, 1, 15, &TSettings::DxfPadColor), Label(Rect(29, 8, 37, 9), "Farbe:"),
        Ok(Rect(9, 12, 22, 14)), Cancel(Rect(31, 12, 44, 14))}},
      {cmOptBld,
       Rect(18, 2, 59, 17),
       " GEDDY-Dateien ",
       {Real(Rect(19, 2, 31, 3), 10, 0.0, 100.0, &TSettings::BldOffsetX),
        Label(Rect(1, 2, 19, 3), "~X~-Offset (mm):"),
        Real(Rect(19, 4, 31, 5), 10, 0.0, 100.0, &TSettings::BldOffsetY),
        Label(Rect(1, 4, 19, 5), "~Y~-Offset (mm):"),
        Real(Rect(19, 6, 31, 7), 10, 0.0254, 1.0, &TSettings::BldEditorResolution),
        Label(Rect(1, 6, 19, 7), "~E~ditor Auflösung:"),
        Int(Rect(19, 8, 24, 9), 3, 1, 8, &TSettings::BldTraceLayer),
        Label(Rect(1, 8, 19, 9), "~T~race-Layer:"),
        Int(Rect(19, 10, 24, 11), 3, 1, 8, &TSettings::BldPadLayer),
        Label(Rect(1, 10, 19, 11), "~A~ugen-Layer:"), Ok(Rect(5, 12, 18, 14)), Cancel(Rect(23, 12, 36, 14))}},
      {cmOptApertureFile,
       Rect(16, 2, 61, 11),
       " Name der Dcode-Tabelle ",
       {FileName(Rect(12, 2, 39, 3), 79, ".COD", &TSettings::ApertureFileName),
        Label(Rect(1, 2, 12, 3), "~D~ateiname:"), History(Rect(38, 2, 41, 3), kApertureFileHistory),
        Ok(Rect(6, 5, 19, 7)), Cancel(Rect(25, 5, 38, 7))}},
      {cmOptMisc,
       Rect(18, 1, 59, 21),
       " Sonstiges ",
       {Radio(Rect(2, 3, 24, 6), {"Kei~N~e", "Orcad vor V~2~.5", "Orcad ab  V2.~5~"}, &TSettings::ToolFormat),
        Label(Rect(1, 2, 26, 3), "~E~xterne D-Code-Tabelle"),
        Radio(Rect(2, 8, 24, 10), {"~V~= Oval", "~O~= Oval"}, &TSettings::OvalMark),
        Label(Rect(1, 7, 26, 8), "~K~ennung für Ovale"),
        NonEmpty(Rect(2, 12, 9, 13), 4, &TSettings::GerberExt),
        Label(Rect(1, 11, 26, 12), "~G~erber-Dateiendung:"),
        NonEmpty(Rect(2, 15, 9, 16), 4, &TSettings::ToolExt),
        Label(Rect(1, 14, 26, 15), "~T~OOL-Dateiendung:"), Ok(Rect(5, 17, 18, 19)),
        Cancel(Rect(23, 17, 36, 19))}},
      {cmOptPlotter,
       Rect(20, 2, 60, 18),
       "Belichter-Korrektur",
       {Real(Rect(21, 3, 35, 4), 12, -5.0, 5.0, &TSettings::PlotScaleX),
        Label(Rect(3, 3, 20, 4), "Faktor ~X~-Achse: "),
        Real(Rect(21, 4, 35, 5), 12, -5.0, 5.0, &TSettings::PlotScaleY),
        Label(Rect(3, 4, 20, 5), "Faktor ~Y~-Achse: "),
        Real(Rect(21, 7, 35, 8), 10, -3.0, 3.0, &TSettings::PlotSkewX),
        Label(Rect(3, 7, 20, 8), "╓───────┐  X- : "),
        Real(Rect(21, 8, 35, 9), 10, -3.0, 3.0, &TSettings::PlotSkewY),
        Label(Rect(3, 8, 20, 9), "└──────═╛  Y- : "),
        Int(Rect(21, 10, 35, 11), 10, 297, 500, &TSettings::FilmWidth),
        Label(Rect(3, 10, 20, 11), "~F~ilmbahnbreite: "), Static(Rect(3, 6, 20, 7), "Winkelkorrektur: "),
        Button(Rect(5, 12, 13, 14), "~O~K", tui::cmOK, true),
        Button(Rect(18, 12, 31, 14), "~A~bbruch", tui::cmCancel),
        Static(Rect(3, 2, 20, 3), "Achskorrektur:   "), Static(Rect(36, 7, 38, 8), "mm"),
        Static(Rect(36, 8, 38, 9), "mm"), Static(Rect(36, 10, 38, 11), "mm"), Static(Rect(36, 3, 37, 4), "%"),
        Static(Rect(36, 4, 37, 5), "%")}},
  };
  return dialogs;
}

// A built control with its field: shows the setting and stores it back.
struct Binding {
  // Not owned: the dialog holds the view, so a Binding is good only as long as that dialog lives.
  tui::View* view;
  Field field;
};

// A stored text: only characters code page 437 holds can be typed.
template <typename Line, typename... Args>
std::unique_ptr<tui::View> TextLine(Args&&... args) {
  auto line = std::make_unique<Line>(std::forward<Args>(args)...);
  // Set while the concrete type is still known, since the caller gets only a View.
  line->SetCharFilter(IsCp437Character);
  return line;
}

// Only Label and History use previous, the last view inserted that was neither of the two. It is
// null for the first control of a dialog, and the cast for History is unchecked, so a history
// button must come after a text line.
std::unique_ptr<tui::View> Build(const Control& c, tui::View* previous) {
  const int max = c.maxLength;
  switch (c.kind) {
    case Kind::Radio:
      return std::make_unique<tui::RadioButtons>(c.bounds, c.texts);
    case Kind::Check:
      return std::make_unique<tui::CheckBoxes>(c.bounds, c.texts);
    case Kind::Real:
      return std::make_unique<TRealInputLine>(c.bounds, max, c.min, c.max);
    case Kind::Int:
      return std::make_unique<TIntInputLine>(c.bounds, max, static_cast<std::int32_t>(c.min),
                                             static_cast<std::int32_t>(c.max));
    case Kind::NonEmpty:
      return TextLine<TNonEmptyInputLine>(c.bounds, max);
    case Kind::FileName:
      // The history list is fixed here and not taken from the Control, so the History row beside
      // the line has to name the same list, as the one in the table does.
      return TextLine<TFileNameInputLine>(c.bounds, max, kApertureFileHistory, true, c.texts[0]);
    case Kind::Label:
      return std::make_unique<tui::Label>(c.bounds, c.texts[0], previous);
    case Kind::History:
      return std::make_unique<tui::HistoryButton>(c.bounds, static_cast<tui::InputLine*>(previous),
                                                  c.command);
    case Kind::Static:
      return std::make_unique<tui::StaticText>(c.bounds, c.texts[0]);
    case Kind::Button:
      return std::make_unique<tui::Button>(c.bounds, c.texts[0], c.command, c.isDefault ? tui::bfDefault : 0);
  }
  // Every enumerator returns above, so this is reached only with a value outside Kind.
  return nullptr;
}

// std::visit calls the lambda with the member pointer the variant holds, and if constexpr compiles
// just the branch for that type. The casts are static and unchecked; they hold because the
// factories pair each field type with the right kind of view.
void Show(const Binding& b) {
  std::visit(
      [&](auto member) {
        using M = decltype(member);
        // Radio buttons and check boxes both keep their setting in a uint16_t, so one branch
        // serves them through their common base Cluster.
        if constexpr (std::is_same_v<M, std::uint16_t TSettings::*>) {
          static_cast<tui::Cluster*>(b.view)->SetValue(Settings.*member);
        } else if constexpr (std::is_same_v<M, std::int32_t TSettings::*>) {
          static_cast<TIntInputLine*>(b.view)->SetValue(Settings.*member);
        } else if constexpr (std::is_same_v<M, double TSettings::*>) {
          static_cast<TRealInputLine*>(b.view)->SetValue(Settings.*member);
        } else if constexpr (!std::is_same_v<M, std::monostate>) {
          // Shared by the three string sizes. The view may be a TNonEmptyInputLine or a
          // TFileNameInputLine, so it is used through InputLine; monostate matches no branch and
          // does nothing.
          static_cast<tui::InputLine*>(b.view)->SetText((Settings.*member).Str());
        }
      },
      b.field);
}

// Mirrors Show branch by branch. A number type added to Field needs a branch of its own in both
// functions, because whatever is not listed falls to the string branch and does not compile there.
void Store(const Binding& b) {
  std::visit(
      [&](auto member) {
        using M = decltype(member);
        if constexpr (std::is_same_v<M, std::uint16_t TSettings::*>) {
          // The clusters in the table have at most three items, so the value fits into 16 bits.
          Settings.*member = static_cast<std::uint16_t>(static_cast<tui::Cluster*>(b.view)->Value());
        } else if constexpr (std::is_same_v<M, std::int32_t TSettings::*>) {
          Settings.*member = static_cast<TIntInputLine*>(b.view)->Value();
        } else if constexpr (std::is_same_v<M, double TSettings::*>) {
          Settings.*member = static_cast<TRealInputLine*>(b.view)->Value();
        } else if constexpr (!std::is_same_v<M, std::monostate>) {
          (Settings.*member).Assign(static_cast<tui::InputLine*>(b.view)->Text());
        }
      },
      b.field);
}

}  // namespace

// Tells whether the command has a dialog, not whether the user accepted it: cancelling gives true
// as well, and so does a known command when no application is running, although nothing is shown
// then.
bool RunOptionDialog(std::uint16_t command) {
  const DialogLayout* layout = nullptr;
  for (const DialogLayout& d : Dialogs())
    if (d.command == command) layout = &d;
  tui::Application* app = tui::Application::Instance();
  if (layout == nullptr || app == nullptr) return layout != nullptr;

  tui::Dialog dialog(layout->bounds, layout->title);
  std::vector<Binding> bindings;
  tui::View* previous = nullptr;
  for (const Control& control : layout->controls) {
    // Insert takes the view over and returns a plain pointer, which the binding and a following
    // label or history button go on using.
    tui::View* view = dialog.Insert(Build(control, previous));
    if (!std::holds_alternative<std::monostate>(control.field)) bindings.push_back({view, control.field});
    // In the file name dialog the input line is followed by its label and then the history button.
    // If the label became previous, Build would cast it to an InputLine for the history button.
    if (control.kind != Kind::Label && control.kind != Kind::History) previous = view;
  }
  dialog.SelectFirst();
  // Runs before ExecView, so the dialog opens with the current settings and not with empty
  // controls.
  for (const Binding& b : bindings) Show(b);
  if (app->ExecView(dialog) != tui::cmCancel) {
    // Set for every dialog that is not cancelled, even when the user has changed no value.
    SettingsChanged = true;
    // The views can still be read here, because the dialog object lives until the function
    // returns.
    for (const Binding& b : bindings) Store(b);
  }
  return true;
}

}  // namespace kovran
