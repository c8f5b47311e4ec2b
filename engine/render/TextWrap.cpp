/*
 * Wraps text in two stages. Each stretch between '\n' characters is split into pieces by classing
 * its code points as wide, opening, closing or other. The pieces are then packed greedily: one
 * joins the current line if `measure` accepts the joined text, and otherwise starts the next line.
 */
#include "engine/render/TextWrap.h"

#include "engine/core/Utf8.h"

#include <cstdint>
#include <vector>

namespace Engine {

namespace {

// Expects the bytes of one character, as the length of `s` alone picks the decoding: C3 A9 gives
// (0x03 << 6) | 0x29 = 0xE9.
uint32_t CodePoint(std::string_view s) {
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i])); };
  switch (s.size()) {
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default: return b(0);
  }
}

/// Ideographs, kana, hangul, CJK and full-width punctuation: a line may break around them.
bool IsWide(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool IsClosing(uint32_t c) {
  switch (c) {
    case ',': case '.': case '!': case '?': case ';': case ':': case ')': case ']': case '}': case '%':
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1B: case 0xFF1A:
    case 0xFF09: case 0x300D: case 0x300F: case 0x300B: case 0x3009: case 0x3011: case 0x201D: case 0x2019:
    case 0x2026: case 0x30FC:
      return true;
    default: return false;
  }
}

bool IsOpening(uint32_t c) {
  switch (c) {
    case '(': case '[': case '{': case 0xFF08: case 0x300C: case 0x300E: case 0x300A: case 0x3008:
    case 0x3010: case 0x201C: case 0x2018:
      return true;
    default: return false;
  }
}

/// One piece that is never broken inside (unless it alone is wider than the line), and whether
/// a space stood before it.
struct Piece {
  std::string text;
  bool spaceBefore = false;
};

// A run of spaces ends the piece and survives only as a flag on the next one. "Hi (you) 你好。" gives
// "Hi", "(you)", "你" and "好。", the last with `spaceBefore` false.
std::vector<Piece> Pieces(std::string_view line) {
  std::vector<Piece> pieces;
  bool space = false;
  bool joinNext = false;  // the last piece ended with opening punctuation
  bool lastWide = false;
  for (size_t i = 0; i < line.size();) {
    const size_t n = Utf8::CharLength(line, i);
    const std::string_view ch = line.substr(i, n);
    i += n;
    const uint32_t c = CodePoint(ch);
    if (c == ' ' || c == '\t') {
      space = true;
      continue;
    }
    const bool wide = IsWide(c);
    // Opening punctuation after a letter starts a new piece, so "f(x)" gives "f" and "(x)" and may
    // break between them.
    const bool attach = !pieces.empty() && !space &&
                        (joinNext || IsClosing(c) || (!wide && !lastWide && !IsOpening(c)));
    if (attach) {
      pieces.back().text.append(ch);
    } else {
      pieces.push_back({std::string(ch), space && !pieces.empty()});
    }
    joinNext = IsOpening(c);
    lastWide = wide;
    space = false;
  }
  return pieces;
}

}  // namespace

std::string WrapText(std::string_view utf8, int width, const std::function<int(std::string_view)>& measure) {
  std::string out;
  size_t start = 0;
  // `<=` gives a text ending in '\n' one more pass, which keeps its last empty line.
  while (start <= utf8.size()) {
    const size_t end = std::min(utf8.find('\n', start), utf8.size());
    if (start > 0) out += '\n';
    std::string line;
    for (const Piece& piece : Pieces(utf8.substr(start, end - start))) {
      const std::string candidate = line.empty() ? piece.text : line + (piece.spaceBefore ? " " : "") + piece.text;
      if (line.empty() || measure(candidate) <= width) {
        line = candidate;
      } else {
        out += line;
        out += '\n';
        line = piece.text;
      }
      // A piece wider than a whole line is cut between characters.
      while (measure(line) > width) {
        size_t cut = 0;
        for (size_t i = 0; i < line.size();) {
          const size_t n = Utf8::CharLength(line, i);
          // The first character is taken unmeasured, so a cut makes progress however small `width`
          // is.
          if (cut > 0 && measure(std::string_view(line).substr(0, i + n)) > width) break;
          i += n;
          cut = i;
        }
        // A lone character wider than the line stays whole; cutting it off would only leave an
        // empty line behind it.
        if (cut == 0 || cut >= line.size()) break;
        out += line.substr(0, cut);
        out += '\n';
        // With width 3 and letters one unit wide, "abcdefgh" emits "abc" and "def"; "gh" stays in
        // `line`, where the next piece may join it.
        line.erase(0, cut);
      }
    }
    out += line;
    if (end >= utf8.size()) break;
    start = end + 1;
  }
  return out;
}

}  // namespace Engine
