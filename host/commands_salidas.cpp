/*
 * Gets output out of the contract screen for the host: it presses the export buttons, prints a
 * file back byte for byte, and turns launched pages and programs into transcript lines. Both
 * commands resolve a relative file name against the database's folder, so a script can export a
 * file and then read it under the same name. The launcher is installed globally and keeps a
 * reference to the transcript, so RemoveLauncher has to run before that transcript goes away.
 */
#include "commands_salidas.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "rtl/exceptions.h"
#include "screen.h"
#include "ui/dialogs.h"
#include "ui/launcher.h"
#include "ui/stdctrls.h"

namespace host {

namespace {

// With a database at /srv/data/demo.db, "out.txt" becomes /srv/data/out.txt, wherever the host was
// started; an absolute name comes back unchanged.
std::string BesideDatabase(const Options& options, const std::string& file) {
  const std::filesystem::path path(file);
  if (path.is_absolute()) return file;
  return (std::filesystem::absolute(options.db).parent_path() / path).string();
}

// TAB, CR and backslash written so that a line shows every byte it holds.
std::string Visible(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\\') {
      // Doubled, so that a backslash followed by t in the file is not mistaken for a TAB.
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

void InstallLauncher(Transcript& t, const Options& options) {
  std::unique_ptr<ui::Launcher> launcher;
  if (options.script.empty()) {
    // An unset and an empty variable both fall back to xdg-open.
    const char* opener = std::getenv("LORVANE_OPENER");
    launcher = std::make_unique<ui::SystemLauncher>(opener && *opener ? opener : "xdg-open");
  } else {
    launcher = std::make_unique<ui::RecordingLauncher>();
  }
  ui::SetLauncher(std::move(launcher)).OnRecord = [&t](const ui::LaunchRecord& r) {
    t.Line(ui::LaunchTranscriptLine(r));
  };
}

// Drops only the callback that holds the transcript; the launcher itself stays installed.
void RemoveLauncher() { ui::GetLauncher().OnRecord = nullptr; }

CommandRows ScreenOutputCommands(Transcript& t, const Options& options) {
  return {
      {"export", "export txt|xml [<file>]",
       "the grid export; the file answers the save dialog (without it, the next queued answer "
       "does, such as answer Cancel)",
       [&options](const CommandLine& c) {
         if (c.args.empty() || c.args.size() > 2 || (c.args[0] != "txt" && c.args[0] != "xml"))
           throw UsageError(c);
         base::TfrmFormaMaestro& form = Pantalla();
         ui::TSpeedButton* trigger = c.args[0] == "txt" ? form.SpBExpTexto : form.SpBExpXml;
         ui::DialogService& dialogs = ui::GetDialogService();
         // The answer has to be waiting before the click, because the click itself brings up the
         // save dialog.
         if (c.args.size() == 2) dialogs.SetNextSaveAnswer(BesideDatabase(options, c.args[1]));
         trigger->UserClick();
         // A save refused before the dialog leaves the file unused.
         dialogs.ClearNextSaveAnswer();
       }},
      {"file", "file <file>",
       "a file's lines (split at LF; a final line break ends the last line), with TAB, CR and "
       "backslash as \\t, \\r, \\\\",
       [&t, &options](const CommandLine& c) {
         if (c.args.size() != 1) throw UsageError(c);
         const std::string path = BesideDatabase(options, c.args[0]);
         // Binary mode keeps the CR bytes, which Visible then shows.
         std::ifstream in(path, std::ios::binary);
         if (!in) throw rtl::Exception("cannot read the file " + path);
         std::stringstream bytes;
         bytes << in.rdbuf();
         const std::string text = bytes.str();
         size_t start = 0;
         int n = 0;
         // "a", LF, LF, "b", LF is five bytes: the starts 0, 2 and 3 give the lines "a", "" and
         // "b", then start is 5 and the loop ends without a fourth, empty line. An empty file
         // prints nothing.
         while (start < text.size()) {
           size_t lf = text.find('\n', start);
           if (lf == std::string::npos) lf = text.size();
           t.Line("line " + std::to_string(++n) + ": " + Visible(text.substr(start, lf - start)));
           start = lf + 1;
         }
       }},
  };
}

}  // namespace host
