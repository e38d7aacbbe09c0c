# Fixed-width columns for the generated lists: a text padded with blanks on
# the right (pad) or on the left (lpad) to `width` characters.
function pad(s, width) {
  while (length(s) < width) s = s " "
  return s
}

function lpad(s, width) {
  while (length(s) < width) s = " " s
  return s
}
