/*
 * Chooses what stands in for a code page 437 glyph that a terminal lacks: a line-drawing letter
 * with a plain character beside it, or a plain character alone. The switch settles the codes that
 * need a choice. The rest go through cp437Glyph: a glyph that is printable ASCII stands for
 * itself, and what is left gets the question mark of a default GlyphFallback.
 */
#include "cp437/glyph_fallbacks.h"

#include "cp437/cp437_glyphs.h"

namespace cp437 {

GlyphFallback glyphFallback(std::uint8_t code) {
  // Double and mixed box lines become the single lines of the same shape.
  switch (code) {
    case 179:  // │
    case 186:  // ║
      return {'x', '|'};
    case 196:  // ─
    case 205:  // ═
      return {'q', '-'};
    case 218:  // ┌
    case 201:  // ╔
    case 213:  // ╒
    case 214:  // ╓
      // As plain text the corners, tees and crossings all become '+'; only the letter still tells
      // which arms they have.
      return {'l', '+'};
    case 191:  // ┐
    case 187:  // ╗
    case 183:  // ╖
    case 184:  // ╕
      return {'k', '+'};
    case 192:  // └
    case 200:  // ╚
    case 211:  // ╙
    case 212:  // ╘
      return {'m', '+'};
    case 217:  // ┘
    case 188:  // ╝
    case 189:  // ╜
    case 190:  // ╛
      return {'j', '+'};
    case 195:  // ├
    case 204:  // ╠
    case 198:  // ╞
    case 199:  // ╟
      return {'t', '+'};
    case 180:  // ┤
    case 185:  // ╣
    case 181:  // ╡
    case 182:  // ╢
      return {'u', '+'};
    case 194:  // ┬
    case 203:  // ╦
    case 209:  // ╤
    case 210:  // ╥
      return {'w', '+'};
    case 193:  // ┴
    case 202:  // ╩
    case 207:  // ╧
    case 208:  // ╨
      return {'v', '+'};
    case 197:  // ┼
    case 206:  // ╬
    case 215:  // ╫
    case 216:  // ╪
      return {'n', '+'};
    case 176:  // ░
    case 177:  // ▒
    case 178:  // ▓
      return {'a', '#'};
    case 219:  // █
    case 220:  // ▄
    case 221:  // ▌
    case 222:  // ▐
    case 223:  // ▀
      return {'0', '#'};
    case 254:  // ■
    case 7:    // •
    case 249:  // ∙
    case 250:  // ·
      return {'~', 'o'};
    case 4:  // ♦
      return {'`', '*'};
    case 248:  // °
      return {'f', 'o'};
    case 241:  // ±
      return {'g', '+'};
    case 243:  // ≤
      return {'y', '<'};
    case 242:  // ≥
      return {'z', '>'};
    case 227:  // π
      return {'{', 'n'};
    case 156:  // £
      return {'}', 'L'};
    case 24:  // ↑
    case 30:  // ▲
      return {'-', '^'};
    case 25:  // ↓
    case 31:  // ▼
      return {'.', 'v'};
    case 26:  // →
    case 16:  // ►
      return {'+', '>'};
    case 27:  // ←
    case 17:  // ◄
      return {',', '<'};
    case 0:
    case 255:
      // Code 255 is the no-break space U+00A0, which lies above the ASCII limit tested below;
      // without this case it would come out as '?'.
      return {0, ' '};
    default:
      break;
  }
  char32_t glyph = cp437Glyph(code);
  // The glyph is tested, not the code, because codes 1 to 31 are small numbers but show pictures:
  // code 65 gives {0, 'A'}, while code 1 is ☺ (U+263A) and gives {0, '?'}.
  if (glyph < 0x7F) return {0, static_cast<char>(glyph)};
  return {};
}

}  // namespace cp437
