# Writes one random file list for compare_outputs.sh, the same for the same seed:
#   awk -v seed=N -f columns.awk -f random_list.awk > LIST
#
# Entries roughly in the layout /N1-12 /S14-8 /T23-8 /D32, with what real lists
# hold beside them: names in capitals and small letters, sizes with and without
# commas or missing, dates right and wrong, descriptions with doubled blanks,
# line noise, capitals, CP437 letters and box drawing, control bytes, long
# lines (some around the 32,767-character limit and the 64 KB read buffer),
# banners and blank lines, continuation lines in and out of their column, and
# CR LF, LF or lone CR endings, sometimes a Ctrl-Z at the end.

function rnd(n) {  # 0 .. n-1, Park-Miller, the same on every awk
  state = (state * 16807) % 2147483647
  return state % n
}

function pick(list,   n, parts) {
  n = split(list, parts, " ")
  return parts[rnd(n) + 1]
}

function letters(n, set,   s, k) {
  s = ""
  for (k = 0; k < n; ++k) s = s substr(set, rnd(length(set)) + 1, 1)
  return s
}

function name(   s) {
  s = letters(1 + rnd(8), rnd(4) == 0 ? "abcdefghijklmnopqrstuvwxyz0123456789_-" : "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-")
  if (rnd(10) != 0) s = s "." letters(rnd(4), rnd(3) == 0 ? "abcdefghijklmnopqrstuvwxyz" : "ABCDEFGHIJKLMNOPQRSTUVWXYZ")
  if (rnd(40) == 0) s = s "*"
  return s
}

function size(   n, s, k) {
  k = rnd(12)
  if (k == 0) return ""
  if (k == 1) return pick("DELETED OFFLINE <DIR> 0 -1 99999999 1,2,3 12.5K")
  n = rnd(9) == 0 ? rnd(100) : rnd(3) == 0 ? rnd(99999999) : rnd(2000000)
  s = n ""
  if (rnd(2) && length(s) > 3) s = substr(s, 1, length(s) - 3) "," substr(s, length(s) - 2)
  return s
}

function date(   k) {
  k = rnd(14)
  if (k == 0) return ""
  if (k == 1) return pick("13-45-99 00-00-00 02-30-95 1995-06-30 6/30/95 30.06.95 XX-XX-XX 12-31-1999")
  return sprintf("%02d%s%02d%s%02d", 1 + rnd(12), rnd(8) ? "-" : "/", 1 + rnd(31), rnd(8) ? "-" : "/", rnd(100))
}

function byte(lo, hi) { return sprintf("%c", lo + rnd(hi - lo + 1)) }

function word(   k, w) {
  k = rnd(40)
  if (k == 0) return pick("!!! ... --> *** == ~~~ ### <<< >>> ?? (C) [ ] {")
  if (k == 1) return byte(128, 168) letters(2 + rnd(5), "abcdefghij")
  if (k == 2) return byte(176, 223) byte(176, 223) byte(176, 223)
  if (k == 3) return byte(1, 31)
  if (k == 4) return "http://www." letters(3 + rnd(8), "abcdefghijklmnop") ".com/" letters(rnd(6), "xyz")
  if (k == 5) return byte(224, 254) letters(rnd(4), "klmn")
  if (k == 6) return sprintf("%c", 127)
  w = pick("the a for and of with all new game utility files BBS sysop list archive ZIP ARJ " \
           "shareware freeware version registered upgrade menu door program VGA EGA modem " \
           "terminal upload download convert editor viewer graphics demo mouse 386 640K v1.0 " \
           "Windows DOS OS/2 Zmodem fully configurable options fun includes source docs")
  if (rnd(8) == 0) w = toupper(w)
  return w
}

function text(width,   s, w) {
  s = word()
  for (;;) {
    w = (rnd(9) == 0 ? "   " : rnd(6) == 0 ? "  " : " ") word()
    if (length(s) + length(w) > width) break
    s = s w
  }
  return s
}

function ending() {
  if (eol == 3) return rnd(2) ? "\r\n" : rnd(2) ? "\n" : "\r"
  return eol == 0 ? "\r\n" : eol == 1 ? "\n" : "\r"
}

function out(line) { printf "%s%s", line, ending() }

function first_line(   line) {
  line = pad(name(), 12 + (rnd(15) == 0 ? rnd(3) - 1 : 0)) " " lpad(size(), 8) " " pad(date(), 8) " " text(20 + rnd(40))
  if (rnd(30) == 0) line = line " " text(200 + rnd(400))
  return line
}

BEGIN {
  state = seed * 7919 % 2147483646 + 1
  eol = rnd(6) < 3 ? 0 : rnd(4)
  entries = rnd(5) == 0 ? rnd(4) : 5 + rnd(120)
  if (rnd(4) == 0) out(text(60))
  for (i = 0; i < entries; ++i) {
    k = rnd(30)
    if (k == 0) { out(pick("===================================== ------------------------------ ***************")); continue }
    if (k == 1) { out(""); continue }
    if (k == 2) { out(text(30 + rnd(40))); continue }
    out(first_line())
    for (c = rnd(4) == 0 ? rnd(25) : rnd(4); c > 0; --c) {
      k = rnd(20)
      if (k == 0) out(pad("", rnd(31)) text(30 + rnd(40)))
      else if (k == 1) out(pad("", 31) "| " text(40))
      else if (k == 2) out(pad("", 31 + rnd(8)) text(10 + rnd(60)))
      else out(pad("", 31) text(20 + rnd(45)))
    }
  }
  # Now and then a line near the text limit or longer than the read buffer.
  k = rnd(25)
  if (k == 0) out(first_line() " " text(32767 - 90 + rnd(40)))
  else if (k == 1) out(pad("", 31) text(66000 + rnd(1000)))
  else if (k == 2) { printf "%s", pad("", 31) text(40); printf "%c", 0; out(text(20)) }
  if (rnd(8) == 0) printf "%c", 26
}
