# Generates the benchmark's file lists: a template set of entry descriptions,
# then lists rendered from it in the layout /N1-12 /S14-8 /T23-8 /D32.
#
#   awk -v phase=templates -f columns.awk -f gen_list.awk > TEMPLATES
#   awk -v phase=calibrate -v mode=line|record -f columns.awk -f gen_list.awk TEMPLATES > LIST
#   awk -v phase=compose -v mode=line|record -v records=N -f columns.awk -f gen_list.awk COUNTS TEMPLATES > LIST
#   awk -v phase=memory -v bytes=N -f columns.awk -f gen_list.awk > LIST
#
# With -v blank_sizes=1 every entry's size field is left blank, so that each
# entry takes its size and date from the "/F" directory.
#
# A template is a block of "F<tab>text" (first line), "C<tab>text" (continuation
# lines), "B<tab>text" (a banner line with no fields), "E" (end). Template 1 is
# the one-record filler, the last one is the entry with the longest
# description the program takes. COUNTS holds "template records" pairs, as
# measured by converting the calibration list.

function rnd(n) {  # 0 .. n-1, Park-Miller, the same on every awk
  seed = (seed * 16807) % 2147483647
  return seed % n
}

function word() { return words[rnd(nwords) + 1] }

# Words up to `width` characters, no blank at either end.
function text(width,   s, w) {
  s = word()
  for (;;) {
    w = (rnd(11) == 0 ? "  " : " ") word()
    if (rnd(9) == 0) w = w noise[rnd(nnoise) + 1]
    if (length(s) + length(w) > width) break
    s = s w
  }
  return s
}

# Exactly `width` characters with no blank at either end.
function exact_text(width,   s) {
  s = text(width + 12)
  while (length(s) < width) s = s " " text(width)
  s = substr(s, 1, width)
  if (substr(s, width, 1) == " ") s = substr(s, 1, width - 1) "s"
  return s
}

function caps(s) { return toupper(s) }

function emit_template(kind,   first, n, k, upper) {
  upper = (rnd(7) == 0)
  if (kind == "banner") {
    print "B\t" banners[rnd(nbanners) + 1]
    print "E"
    return
  }
  if (kind == "short") n = rnd(5)
  else if (kind == "medium") n = 5 + rnd(8)
  else n = 40 + rnd(81)
  first = text(22 + rnd(19))
  print "F\t" (upper ? caps(first) : first)
  for (k = 1; k <= n; ++k) {
    first = text(25 + rnd(16))
    print "C\t" (upper ? caps(first) : first)
  }
  print "E"
}

# One list line; record mode pads every line to 71 columns, so a record of 73
# bytes holds it with its CR LF.
function out(line) {
  if (length(line) > 71) {
    print "gen_list.awk: a line longer than 71 columns" > "/dev/stderr"
    exit 1
  }
  if (mode == "record") line = pad(line, 71)
  printf "%s\r\n", line
}

function size_text(n,   s) {
  s = n ""
  if (length(s) > 3) s = substr(s, 1, length(s) - 3) "," substr(s, length(s) - 2)
  return s
}

function render_first(name, desc,   size) {
  size = size_text(1000 + rnd(2500000))
  if (blank_sizes) size = ""
  out(pad(name, 12) " " lpad(size, 8) " " \
      sprintf("%02d-%02d-%02d", 1 + rnd(12), 1 + rnd(28), 88 + rnd(10)) " " desc)
}

# The longest description: 32,766 characters, which with the closing blank
# makes the 32,767 a text can hold. Line mode trims every piece, record mode
# keeps each record's blanks and CR LF, so each mode needs its own shape.
function render_longest(name,   k) {
  if (mode == "record") {
    # 762 pieces of 43: the first from column 31 (40 + CR LF, and the blank
    # that joins it to the next), the others 40 + CR LF + blank.
    out(substr(pad(name, 12) " " lpad(size_text(4000000), 8) " 06-30-95", 1, 30) " " exact_text(40))
    for (k = 1; k <= 761; ++k) out(pad("", 31) exact_text(40))
  } else {
    # 6 + 799 pieces of a joining blank and 40, and the closing blank.
    render_first(name, "Manual")
    for (k = 1; k <= 799; ++k) out(pad("", 31) exact_text(40))
  }
}

function render(t, name,   k, line) {
  if (t == ntemplates) {
    render_longest(name)
    return
  }
  for (k = tstart[t]; k < tstart[t] + tlen[t]; ++k) {
    line = tline[k]
    if (substr(line, 1, 1) == "F") render_first(name, substr(line, 3))
    else if (substr(line, 1, 1) == "C") out(pad("", 31) substr(line, 3))
    else {
      out(substr(line, 3))
      out("")
    }
  }
}

function name_of(i) { return sprintf("F%07d.ZIP", i) }

BEGIN {
  seed = 20240601
  nwords = split("the a for and of with all new game utility files BBS sysop list " \
                 "archive ZIP ARJ LZH fast small shareware freeware version registered " \
                 "upgrade menu driven door program support VGA EGA sound blaster modem " \
                 "terminal upload download areas convert listing editor text viewer " \
                 "graphics demo levels player mouse keyboard printer database " \
                 "communications protocol Zmodem batch directory tool DOS Windows " \
                 "network multi-node fully configurable many options great fun " \
                 "includes source docs v1.0 v2.1b 386 640K 1994 1995 (C) requires", words, " ")
  nnoise = split("!!! ... --> ! , ; : *** == - ?", noise, " ")
  nbanners = split("=========================================================|" \
                   "----------------------------------------------------|" \
                   "******************************************|" \
                   "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", banners, "|")
  if (phase == "templates") {
    print "F\tSmall utility."
    print "E"
    for (t = 2; t < 400; ++t) {
      k = rnd(100)
      emit_template(k < 58 ? "short" : k < 80 ? "medium" : k < 90 ? "long" : "banner")
    }
    print "F\t(the longest description)"
    print "E"
    exit
  }
  if (phase == "memory") {
    # Entries of long descriptions, so even 20 MB stays under the listing's
    # 32,767 records; the last one is cut to the byte count asked for.
    written = 0
    for (i = 1; written < bytes; ++i) {
      render_first(name_of(i), "Manual")
      written += 50
      for (k = 1; k <= 799 && written < bytes; ++k) {
        out(pad("", 31) exact_text(40))
        written += 73
      }
    }
    out("")
    exit
  }
}

# Reading COUNTS (first file of compose) and TEMPLATES.
phase == "compose" && FILENAME == ARGV[1] { count[$1] = $2; next }
$1 == "E" { tlen[ntemplates] = nlines + 1 - tstart[ntemplates]; next }
{
  if ($1 == "F" || $1 == "B") tstart[++ntemplates] = nlines + 1
  tline[++nlines] = $0
}

END {
  if (phase == "calibrate") {
    for (t = 1; t <= ntemplates; ++t) render(t, name_of(t))
  } else if (phase == "compose") {
    if (count[1] != 1) {
      print "gen_list.awk: the filler template does not give one record" > "/dev/stderr"
      exit 1
    }
    # Templates drawn at random, the longest description once halfway; the
    # filler makes the total come out at exactly `records`.
    left = records
    longest_at = int(records / 2)
    for (i = 1; left > 0; ++i) {
      if (left <= longest_at && !longest_done && count[ntemplates] <= left) {
        t = ntemplates
        longest_done = 1
      } else {
        t = 2 + rnd(ntemplates - 2)
        if (count[t] > left) t = 1
      }
      render(t, name_of(i))
      left -= count[t]
    }
  }
  if (mode != "record") out("")
}
