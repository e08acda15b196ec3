// The one-line field editor. The field is a buffer of exactly `width` cells holding the text
// followed by blanks; n is the text's length and c the cursor index (0..width, width being
// the position after the last cell). Every change is drawn straight into the field's cells.
#include "console/line_editor.h"

#include "console/keys.h"
#include "console/screen_writer.h"
#include "console/utilities.h"
#include "platform/keyboard.h"

#include <algorithm>

namespace console {

namespace {

namespace Ctrl {
// Ctrl with a letter sends the letter's place in the alphabet, so Ctrl-I and Tab are both 9 and
// Ctrl-M and Enter both 13; the field cannot tell them apart.
constexpr unsigned char A = 1;
constexpr unsigned char C = 3;
constexpr unsigned char D = 4;
constexpr unsigned char E = 5;
constexpr unsigned char F = 6;
constexpr unsigned char G = 7;
constexpr unsigned char Backspace = 8;
constexpr unsigned char Tab = 9;
constexpr unsigned char Enter = 13;
constexpr unsigned char Q = 17;
constexpr unsigned char R = 18;
constexpr unsigned char S = 19;
constexpr unsigned char V = 22;
constexpr unsigned char X = 24;
constexpr unsigned char Y = 25;
constexpr unsigned char Escape = 27;
constexpr unsigned char Rubout = 127;
} // namespace Ctrl

// What a key asks of the field, once control keys and the Ctrl-Q prefix are resolved.
enum class Action {
    Type,
    Backspace,
    Delete,
    ToggleInsert, // Insert and Ctrl-V
    Left,
    Right,
    Home,
    End,
    WordLeft,
    WordRight,
    ClearToEnd,
    Finish,           // ends with a fixed code
    FinishIfExtended, // ends with minus the scan code when extended keys end the edit
    ShiftTab,
    TabKey,
    Refuse,
    Untypable, // a character the code page lacks: always refused with the bell
};

// The defaults matter: a key that is neither extended nor a single byte leaves this untouched and
// is refused.
struct Decoded {
    Action action = Action::Refuse;
    unsigned char ch = 0; // the character typed, or the scan code of an extended key
    int code = 0;         // the exit code of Finish
};

Decoded DecodeExtended(unsigned char scan)
{
    namespace S = platform::Scan;
    switch (scan) {
    case S::Home:
        return {Action::Home};
    case S::End:
        return {Action::End};
    case S::Left:
        return {Action::Left};
    case S::Right:
        return {Action::Right};
    case S::Insert:
        return {Action::ToggleInsert};
    case S::Delete:
        return {Action::Delete};
    case S::CtrlLeft:
        return {Action::WordLeft};
    case S::CtrlRight:
        return {Action::WordRight};
    case S::CtrlEnd:
        return {Action::ClearToEnd};
    case S::ShiftTab:
        return {Action::ShiftTab};
    case S::Untypable:
        return {Action::Untypable};
    default:
        // The scan code travels in ch, and Act decides by the options whether it ends the edit or
        // is refused.
        return {Action::FinishIfExtended, scan};
    }
}

// `quoted`: the key follows Ctrl-Q.
Decoded DecodeOrdinary(unsigned char ch, bool quoted)
{
    namespace S = platform::Scan;
    // 127 is left out of the typed range so that it reaches the switch as Rubout and deletes.
    if ((ch >= 32 && ch <= 126) || ch >= 128) {
        return {Action::Type, ch};
    }
    switch (ch) {
    case Ctrl::Backspace:
    case Ctrl::Rubout:
        return {Action::Backspace};
    case Ctrl::G:
        return {Action::Delete};
    case Ctrl::V:
        return {Action::ToggleInsert};
    case Ctrl::S:
        // Ctrl-S and Ctrl-D move one cell, or to the start and end of the text after Ctrl-Q. Most
        // other keys ignore the prefix.
        return {quoted ? Action::Home : Action::Left};
    case Ctrl::D:
        return {quoted ? Action::End : Action::Right};
    case Ctrl::Y:
        return {quoted ? Action::ClearToEnd : Action::Refuse};
    case Ctrl::A:
        return {Action::WordLeft};
    case Ctrl::F:
        return {Action::WordRight};
    case Ctrl::Enter:
        return {Action::Finish, 0, ExitCode::Enter};
    case Ctrl::Escape:
        return {Action::Finish, 0, ExitCode::Escape};
    case Ctrl::Tab:
        return {Action::TabKey};
    case Ctrl::E:
        // These four letters stand in for keys that the extended decoder has no case for, so they
        // end the edit with the same negative code as the real key, or are refused with it.
        return DecodeExtended(S::Up);
    case Ctrl::X:
        return DecodeExtended(S::Down);
    case Ctrl::R:
        return DecodeExtended(S::PgUp);
    case Ctrl::C:
        return DecodeExtended(S::PgDn);
    default:
        return {Action::Refuse};
    }
}

// Gives the character one class bit and tests it against the mask. With FileName (3), '7' gives 2
// and passes, while '-' gives 4 and fails. Control characters get no bit and fail with every mask.
bool ClassAllowed(unsigned char ch, int allowedClasses)
{
    int cls = 0;
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
        cls = CharClass::Letters;
    } else if (ch >= '0' && ch <= '9') {
        cls = CharClass::Digits;
    } else if (ch == ' ') {
        cls = CharClass::Blank;
    } else if (ch >= 33 && ch <= 126) {
        cls = CharClass::Other;
    } else if (ch >= 128) {
        cls = CharClass::High;
    }
    return (cls & allowedClasses) != 0;
}

// The state of one edit. Length and cursor stay within 0..width, and the cells from the length
// onwards are blank in the buffer. The cursor may stand beyond the text when the start position
// put it there.
class Field {
public:
    Field(Console& con, const LineEditorOptions& options, std::string buffer, int length,
          int allowedClasses)
        : con_(con), opts_(options), buffer_(std::move(buffer)), w_(int(buffer_.size())),
          n_(length), allowed_(allowedClasses)
    {
        const auto& cursor = con.machine.video.cursor;
        // The field's place is taken from the hardware cursor, so the cursor has to be set to the
        // first cell before a Field is made.
        row_ = cursor.row;
        first_ = cursor.column;
        // Start position 5 gives index 4. It is limited by the width and not by the text's length.
        c_ = opts_.startPosition > 0 ? std::min(opts_.startPosition - 1, w_) : 0;
    }

    int Run()
    {
        // Visibility and shape are put back after the edit; the cursor's position is not, and
        // stays where the edit left it.
        const platform::CursorState before = con_.machine.video.cursor;
        Draw();
        ShowCursor();
        const int exitCode = Loop();
        auto& cursor = con_.machine.video.cursor;
        cursor.visible = before.visible;
        cursor.firstScan = before.firstScan;
        cursor.lastScan = before.lastScan;
        return exitCode;
    }

    const std::string& Buffer() const { return buffer_; }

private:
    int Loop()
    {
        bool quoted = false;
        for (;;) {
            const std::string key = WaitKey(con_);
            if (key.empty()) {
                return ExitCode::Escape; // the input is gone: a cancel
            }
            Decoded d;
            if (IsExtended(key)) {
                d = DecodeExtended(ScanOf(key));
            } else if (key.size() == 1) {
                auto ch = static_cast<unsigned char>(key[0]);
                // Converted before decoding, so the class check and the buffer see the capital
                // letter.
                if (opts_.upperCase) {
                    ch = static_cast<unsigned char>(platform::UpperAscii(char(ch)));
                }
                if (ch == Ctrl::Q) {
                    quoted = true;
                    // Skips the reset below, so the prefix lasts until the next key other than
                    // Ctrl-Q. That key uses it up even when it has no quoted meaning.
                    continue;
                }
                d = DecodeOrdinary(ch, quoted);
            }
            quoted = false;
            const int exitCode = Act(d);
            ShowCursor();
            if (exitCode != NoExit) {
                return exitCode;
            }
        }
    }

    // Outside every real exit code: those are small positive numbers, 0, or minus a scan code,
    // which is at least -255. Zero could not serve, as it means Full.
    static constexpr int NoExit = 1000;

    // Carries out one key; returns the exit code when the key ends the edit, else NoExit.
    int Act(const Decoded& d)
    {
        auto& keyboard = con_.machine.keyboard;
        switch (d.action) {
        case Action::Type:
            return TypeChar(d.ch);
        case Action::Backspace:
            if (c_ == 0) {
                Refuse();
            } else {
                // Steps back first and then deletes what is under the cursor. Beyond the end of
                // the text there is nothing to delete, so only the cursor moves.
                --c_;
                DeleteAtCursor();
            }
            break;
        case Action::Delete:
            DeleteAtCursor();
            break;
        case Action::ToggleInsert:
            // The keyboard flips its own toggle on Insert; Ctrl-V has to flip it here. The
            // keyboard layer of this program leaves the toggle alone, so both keys flip it.
            keyboard.SetInsertOn(!keyboard.InsertOn());
            break;
        case Action::Left:
            if (c_ > 0) {
                --c_;
            }
            break;
        case Action::Right:
            // Stops just after the text, not at the field's end, so moving right never creates
            // blanks.
            if (c_ < n_) {
                ++c_;
            }
            break;
        case Action::Home:
            c_ = 0;
            break;
        case Action::End:
            c_ = n_;
            break;
        case Action::WordLeft:
            WordLeft();
            break;
        case Action::WordRight:
            WordRight();
            break;
        case Action::ClearToEnd:
            if (c_ < n_) {
                // Blanking the cells keeps old letters from coming back if later typing makes the
                // text longer again.
                std::fill(buffer_.begin() + c_, buffer_.begin() + n_, ' ');
                n_ = c_;
                Draw();
            }
            break;
        case Action::Finish:
            return d.code;
        case Action::FinishIfExtended:
            if (opts_.extendedKeysEnd) {
                // Scan code 72, for example, comes back as -72, so it cannot be mistaken for the
                // positive codes of Tab, Enter and Escape.
                return -int(d.ch);
            }
            Refuse();
            break;
        case Action::ShiftTab:
            // Either option is enough here, while plain Tab depends on tabEnds alone.
            if (opts_.extendedKeysEnd || opts_.tabEnds) {
                return -int(platform::Scan::ShiftTab);
            }
            Refuse();
            break;
        case Action::TabKey:
            if (opts_.tabEnds) {
                return ExitCode::Tab;
            }
            Refuse();
            break;
        case Action::Refuse:
            Refuse();
            break;
        case Action::Untypable:
            con_.machine.display.Bell();
            break;
        }
        return NoExit;
    }

    // The tests run in order: no cell under the cursor, a forbidden quote, a wrong class, no room
    // to insert. A character that passes them all is stored, and the full-field test follows in
    // every case.
    int TypeChar(unsigned char ch)
    {
        const bool insert = con_.machine.keyboard.InsertOn();
        if (c_ == w_) {
            if (opts_.beepWhenFull) {
                con_.machine.display.Bell();
            }
        } else if (ch == '"' && (allowed_ & CharClass::NoDoubleQuote) != 0) {
            // Rings whatever beepOnRejected says, unlike a character of a class the field does not
            // take.
            con_.machine.display.Bell();
        } else if (!ClassAllowed(ch, allowed_)) {
            Refuse();
        } else if (insert && n_ == w_) {
            // a full field in insert mode takes nothing, silently
        } else {
            if (insert) {
                if (c_ < n_) {
                    // Copied from the back because the ranges overlap by all but one cell; a
                    // forward copy would repeat the first character. The branch above has ruled
                    // out a full field, so the extra cell exists.
                    std::copy_backward(buffer_.begin() + c_, buffer_.begin() + n_,
                                       buffer_.begin() + n_ + 1);
                }
                // Inserting X at index 2 of ABCD gives ABXCD and length 5. With the cursor beyond
                // the text, at index 4 of a text of 2, the length also becomes 5 and the blanks
                // between become part of the text.
                n_ = std::max(n_, c_) + 1;
            } else {
                // Overwriting inside the text keeps its length; only a character typed at or after
                // the end makes it longer.
                n_ = std::max(n_, c_ + 1);
            }
            buffer_[std::size_t(c_)] = char(ch);
            ++c_;
            Draw();
        }
        // Looks at the length and not at the cursor, so in a full field an overwritten or refused
        // character ends the edit as well.
        if (opts_.exitWhenFull && n_ == w_) {
            return ExitCode::Full;
        }
        return NoExit;
    }

    void DeleteAtCursor()
    {
        // Nothing lies under the cursor here, and the key is ignored without the bell.
        if (c_ >= n_) {
            return;
        }
        // Closes the gap from the right: in ABCD at index 1 the cells become ACDD, then the last
        // one is blanked and the length drops to 3.
        std::copy(buffer_.begin() + c_ + 1, buffer_.begin() + n_, buffer_.begin() + c_);
        buffer_[std::size_t(n_ - 1)] = ' ';
        --n_;
        Draw();
    }

    // Needs k of at least 1, because it reads the cell before it.
    bool WordStartsAt(int k) const
    {
        return buffer_[std::size_t(k - 1)] == ' ' && buffer_[std::size_t(k)] != ' ';
    }

    void WordLeft()
    {
        if (c_ == 0) {
            return;
        }
        // Starts left of the cursor so that repeated presses make progress. In AB CD EF the cursor
        // goes from 6 to 3, then to 0 when no earlier start is found. It also keeps the index
        // inside the buffer when the cursor is after the last cell.
        const int p = c_ - 1;
        c_ = 0;
        for (int k = p; k >= 2; --k) {
            if (WordStartsAt(k)) {
                c_ = k;
                return;
            }
        }
    }

    void WordRight()
    {
        if (c_ >= n_) {
            return;
        }
        // From index 0 in AB CD EF this stops at 3 and then at 6; after the last word the cursor
        // goes to the end of the text.
        for (int k = c_ + 1; k <= n_ - 1; ++k) {
            if (WordStartsAt(k)) {
                c_ = k;
                return;
            }
        }
        c_ = n_;
    }

    void Refuse()
    {
        if (opts_.beepOnRejected) {
            con_.machine.display.Bell();
        }
    }

    // The text, then fill characters to the field's end, black on bright white.
    void Draw()
    {
        if (!opts_.writeWithoutRetrace && IsColourDisplay(con_)) {
            con_.machine.clock.WaitRetraces(1);
        }
        // The fill is added to a copy for the screen only. It never enters the buffer, so it
        // cannot end up in the returned text.
        std::string cells = buffer_.substr(0, std::size_t(n_));
        cells.append(std::size_t(w_ - n_), opts_.fill);
        PrintAt(con_, cells, row_, first_, con_.C(Colour::Black), con_.C(Colour::BrightWhite));
    }

    // At the cursor index (the cell after a field ending at column 80 shows at column 80),
    // visible, shaped by the insert state.
    void ShowCursor()
    {
        const bool colour = IsColourDisplay(con_);
        const bool insert = con_.machine.keyboard.InsertOn();
        const int lastScan = colour ? 7 : 13;
        const int firstScan = insert ? 0 : (colour ? 4 : 10);
        SetCursor(con_, row_, std::min(first_ + c_, platform::ScreenColumns), true, firstScan,
                  lastScan);
    }

    Console& con_;
    // Held by reference, so the options must outlive the field. In Edit they do, even when they
    // are the default argument.
    const LineEditorOptions& opts_;
    // Must stay declared before w_: members are initialised in this order, and w_ is taken from
    // the buffer's size.
    std::string buffer_;
    int w_;
    int n_;
    int allowed_;
    int row_ = 1;
    int first_ = 1;
    int c_ = 0;
};

} // namespace

int LineEditor::Edit(Console& con, std::string& text, int width, int row, int column,
                     int allowedClasses, const LineEditorOptions& options)
{
    width = std::clamp(width, 0, platform::ScreenColumns);
    // Needed before the Field is made, which reads its row and first column from the cursor.
    SetCursor(con, row, column);

    std::string buffer = text;
    buffer.resize(TrimText(buffer, TrimSides::Trailing));
    // Measured before the padding below, which would otherwise count as text. A text of 14
    // characters in a field of 10 is cut to its first 10.
    const int length = std::min(int(buffer.size()), width);
    buffer.resize(std::size_t(width), ' ');

    Field field(con, options, std::move(buffer), length, allowedClasses);
    const int exitCode = field.Run();

    // Taken from the buffer for every exit code, Escape included, so a caller that wants to undo
    // an edit has to keep its own copy.
    text = field.Buffer();
    text.resize(TrimText(text, TrimSides::Trailing));
    if (!options.keepLeadingBlanks) {
        text.resize(TrimText(text, TrimSides::Leading));
    }
    return exitCode;
}

} // namespace console
