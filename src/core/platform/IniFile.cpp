// The INI file with the Windows profile rules. The file is read whole once,
// at the first read of the object, and kept split into lines; a write reads
// the file afresh and rebuilds it line by line: only the line of the key
// written changes (or one line is added), every other byte stays as it was.
#include "core/platform/IniFile.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/FileBytes.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kMaxValueBytes = 1023;
const std::string kCrLf = "\r\n";

using Line = TIniFile::Line;

// The bytes of a file, or why it cannot be read (empty when it can). A
// missing file reads as an empty one.
struct Image {
    std::string bytes;
    std::string problem; // code page 932
    bool found = true;
};

Image Missing() {
    return Image{{}, {}, false};
}

Image Problem(std::string text) {
    return Image{{}, std::move(text)};
}

std::string TooLarge() {
    return Format(Sj("ファイルが大きすぎます（%d MiB を超えています）。"),
                  {static_cast<int>(kMaxIniFileBytes >> 20)});
}

// Regular files only (a FIFO would block, a device such as /dev/zero would
// never end), bounded in size. A missing file or folder reads as empty.
Image ReadImage(const std::string& path) {
    const filebytes::Contents file = filebytes::ReadPrefix(path, kMaxIniFileBytes + 1);
    switch (file.status) {
    case filebytes::Status::Missing:
        return Missing();
    case filebytes::Status::NotRegular:
        return Problem(Sj("通常のファイルではありません。"));
    case filebytes::Status::Unreadable:
        return file.error == ENOTDIR ? Missing() : Problem(ErrnoText(file.error));
    case filebytes::Status::Ok:
        break;
    }
    if (file.bytes.size() > kMaxIniFileBytes)
        return Problem(TooLarge());
    return Image{file.bytes, {}};
}

const std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The length of the UTF-8 sequence at the start of `bytes`; 0 when none.
std::size_t Utf8SequenceLength(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length == 0 || bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    // No overlong forms, surrogates or code points beyond U+10FFFF.
    if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F) ||
        (lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F))
        return 0;
    return length;
}

// UTF-8 to code page 932, a character without a code page 932 form as "？".
std::string Utf8ToCp932Replacing(std::string_view utf8, bool& replaced) {
    if (auto whole = cp932::FromUtf8(utf8))
        return *std::move(whole);
    std::string out;
    while (!utf8.empty()) {
        const std::size_t length = std::max<std::size_t>(1, Utf8SequenceLength(utf8));
        if (auto one = cp932::FromUtf8(utf8.substr(0, length))) {
            out += *one;
        } else {
            out += "\x81\x48"; // ？
            replaced = true;
        }
        utf8.remove_prefix(length);
    }
    return out;
}

// The file's text in code page 932, whatever it was written in, and the
// encoding it was written in.
struct Decoded {
    std::string text;
    IniEncoding encoding = IniEncoding::Cp932;
};

Decoded Decode(std::string bytes) {
    // Without a byte-order mark, a file is taken for UTF-8 only when all of it
    // is UTF-8 and it holds Japanese characters (U+3000 to U+9FFF, U+FF00 to
    // U+FFEF, three bytes each): code page 932 text hardly ever reads so.
    const bool bom = bytes.starts_with(kUtf8Bom);
    bool valid = true;
    bool japanese = false;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t length = Utf8SequenceLength(rest);
        if (length == 0) {
            valid = false;
            break;
        }
        if (length == 3) {
            const unsigned lead = static_cast<unsigned char>(rest[0]);
            const unsigned next = static_cast<unsigned char>(rest[1]);
            japanese =
                japanese || (lead >= 0xE3 && lead <= 0xE9) ||
                (lead == 0xEF && (next == 0xBC || next == 0xBD || next == 0xBE || next == 0xBF));
        }
        rest.remove_prefix(length);
    }
    if (!bom && (!valid || !japanese))
        return Decoded{std::move(bytes), IniEncoding::Cp932}; // ASCII reads the same either way
    bool replaced = false;
    std::string text =
        Utf8ToCp932Replacing(std::string_view(bytes).substr(bom ? kUtf8Bom.size() : 0), replaced);
    return Decoded{std::move(text),
                   valid && !replaced ? IniEncoding::Utf8 : IniEncoding::Utf8NotConvertible};
}

std::vector<Line> SplitLines(const std::string& bytes) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t newline = bytes.find('\n', start);
        if (newline == std::string::npos) {
            lines.push_back({bytes.substr(start), ""});
            break;
        }
        const bool crlf = newline > start && bytes[newline - 1] == '\r';
        const std::size_t textEnd = crlf ? newline - 1 : newline;
        lines.push_back({bytes.substr(start, textEnd - start), crlf ? kCrLf : "\n"});
        start = newline + 1;
    }
    return lines;
}

std::string Join(const std::vector<Line>& lines) {
    std::string image;
    for (const Line& line : lines)
        image += line.text + line.end;
    return image;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char FoldAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Names compare without regard to the case of single-byte letters; the trail
// byte of a double-byte character is compared as it is.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (cp932::IsLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Position of the first single-byte `wanted` in `text`, skipping double-byte characters.
std::size_t FindByte(std::string_view text, char wanted) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == wanted)
            return i;
        if (cp932::IsLeadByte(static_cast<unsigned char>(text[i])))
            ++i;
    }
    return std::string_view::npos;
}

// The name of a "[section]" line.
std::optional<std::string_view> SectionName(std::string_view line) {
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    const std::string_view inside = text.substr(1);
    return Trim(inside.substr(0, FindByte(inside, ']')));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

// The key and raw value of a "key=value" line; comments and other lines have none.
std::optional<Entry> EntryOf(std::string_view line) {
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() == ';' || text.front() == '[')
        return std::nullopt;
    const std::size_t equals = FindByte(text, '=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return Entry{Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

std::string Unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\''))
        value = value.substr(1, value.size() - 2);
    return cp932::Cut(value, kMaxValueBytes);
}

// Lines [first, last) of a section: from the line after its header to the next header.
struct SectionRange {
    std::size_t first;
    std::size_t last;
};

std::optional<SectionRange> FindSection(const std::vector<Line>& lines, std::string_view name) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto found = SectionName(lines[i].text);
        if (!found || !SameName(*found, name))
            continue;
        std::size_t last = i + 1;
        while (last < lines.size() && !SectionName(lines[last].text))
            ++last;
        return SectionRange{i + 1, last};
    }
    return std::nullopt;
}

std::optional<std::size_t> FindKey(const std::vector<Line>& lines, SectionRange section,
                                   std::string_view key) {
    for (std::size_t i = section.first; i < section.last; ++i) {
        const auto entry = EntryOf(lines[i].text);
        if (entry && SameName(entry->key, key))
            return i;
    }
    return std::nullopt;
}

// A new line goes after the section's last line that is not blank.
std::size_t InsertPosition(const std::vector<Line>& lines, SectionRange section) {
    std::size_t position = section.last;
    while (position > section.first && Trim(lines[position - 1].text).empty())
        --position;
    return position;
}

void InsertLine(std::vector<Line>& lines, std::size_t position, std::string text) {
    if (position > 0 && lines[position - 1].end.empty())
        lines[position - 1].end = kCrLf;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(position),
                 Line{std::move(text), kCrLf});
}

// The key's line set to the value in place, or added to its section, or the
// section added with it at the end.
void SetKey(std::vector<Line>& lines, const TIniEntry& entry) {
    std::string keyLine = entry.key + "=" + entry.value;
    if (const auto range = FindSection(lines, entry.section)) {
        if (const auto index = FindKey(lines, *range, entry.key))
            lines[*index].text = std::move(keyLine);
        else
            InsertLine(lines, InsertPosition(lines, *range), std::move(keyLine));
    } else {
        InsertLine(lines, lines.size(), "[" + entry.section + "]");
        InsertLine(lines, lines.size(), std::move(keyLine));
    }
}

void MakeParentDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0777);
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

TIniFile::TIniFile(std::string path) : m_path(std::move(path)) {}

const TIniFile::Contents& TIniFile::Read() const {
    if (!m_read) {
        Image image = ReadImage(m_path);
        const Decoded decoded = Decode(std::move(image.bytes));
        m_read = Contents{SplitLines(decoded.text), std::move(image.problem), decoded.encoding,
                          image.found};
    }
    return *m_read;
}

IniEncoding TIniFile::Encoding() const {
    return Read().encoding;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    const std::vector<Line>& lines = Read().lines;
    if (const auto range = FindSection(lines, section)) {
        if (const auto index = FindKey(lines, *range, key))
            return Unquoted(EntryOf(lines[*index].text)->value);
    }
    // The profile functions return the default without its trailing blanks.
    const std::size_t end = defaultValue.find_last_not_of(' ');
    return cp932::Cut(end == std::string::npos ? std::string() : defaultValue.substr(0, end + 1),
                      kMaxValueBytes);
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    const TIniEntry entry{section, key, value};
    WriteStrings(std::span(&entry, 1));
}

void TIniFile::WriteStrings(std::span<const TIniEntry> entries) {
    // A file that exists but cannot be read must not be replaced by a few keys.
    Image image = ReadImage(m_path);
    if (!image.problem.empty())
        ThrowWriteError(m_path, Sj("ファイルを読み込めません。") + "\n" + image.problem);
    const Decoded decoded = Decode(std::move(image.bytes));
    if (decoded.encoding == IniEncoding::Utf8NotConvertible)
        ThrowWriteError(m_path,
                        Sj("UTF-8 で書かれ、Shift-JIS にない文字を含むため書き換えません。"));
    std::vector<Line> lines = SplitLines(decoded.text);
    if (decoded.encoding == IniEncoding::Utf8) {
        for (Line& line : lines)
            if (!line.end.empty())
                line.end = kCrLf;
    }
    for (const TIniEntry& entry : entries)
        SetKey(lines, entry);
    MakeParentDirectories(m_path);
    const std::string reason = atomicfile::Replace(m_path, Join(lines));
    // Even a failed replacement may have put the new file in place: read again.
    m_read.reset();
    if (!reason.empty())
        ThrowWriteError(m_path, reason);
    m_read = Contents{std::move(lines), {}, IniEncoding::Cp932, true};
}

std::string TIniFile::ReadProblem() const {
    return Read().problem;
}

bool TIniFile::Exists() const {
    return Read().found;
}

std::string SettingsFilePath() {
    const std::string portable = paths::ProgramDir() + "/Kestrin.INI";
    if (IsRegularFile(portable))
        return portable;
    return paths::ConfigHome() + "/kestrin/Kestrin.INI";
}
