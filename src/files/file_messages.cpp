/*
 * Puts a file name into a message text and shows it as an error box or a question.
 */
#include "files/file_messages.h"

#include "ui/user_interface.h"

namespace kovran::file_messages {

void ShowFileError(std::string_view text, std::string_view name) { ErrorBox(FormatMessage(text, name)); }

bool ConfirmOverwrite(std::string_view name) {
  // Any answer but cmYes, cancelling included, counts as no.
  return UI().MessageBox(FormatMessage(kOverwrite, name), MessageKind::Warning, mbYes | mbCancel) == cmYes;
}

}  // namespace kovran::file_messages
