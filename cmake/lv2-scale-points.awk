# Used by Lv2ScalePoints.cmake: the same description, with scale points at plain values.
BEGIN { print "# scale points at plain values" }
/^plug:/ { low = ""; high = "" }
$1 == "lv2:minimum" { low = $2 + 0 }
$1 == "lv2:maximum" { high = $2 + 0 }
$1 == "rdf:value" && low != "" && high != "" {
    v = low + ($2 + 0) * (high - low)
    if (low == int (low) && high == int (high))
        v = v < 0 ? -int (-v + 0.5) : int (v + 0.5)
    sub (/rdf:value [^ ;]+/, "rdf:value " v)
}
{ print }
