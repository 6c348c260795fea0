#!/usr/bin/perl
# Writes uncompressed 32-bit TGA pictures for the build-system stages:
#   make-test-textures.pl <file> <edge> <seed> [<file> <edge> <seed>]...
# Each seed gives a picture of its own (a pattern of many colours and some
# transparency), the same on every run.
use strict;
use warnings;

die "usage: make-test-textures.pl <file> <edge> <seed>...\n" unless @ARGV && @ARGV % 3 == 0;
while (my ($path, $edge, $seed) = splice(@ARGV, 0, 3)) {
    my $pixels = '';
    for my $y (0 .. $edge - 1) {
        my $row = '';
        for my $x (0 .. $edge - 1) {
            my $b = ($x * 7 + $seed * 13) & 0xFF;
            my $g = ($y * 5 + $seed * 29) & 0xFF;
            my $r = (($x ^ $y) * 3 + $seed * 41) & 0xFF;
            my $a = (($x + $y + $seed) % 16 == 0) ? 0x40 : 0xFF;
            $row .= pack('C4', $b, $g, $r, $a);
        }
        $pixels .= $row;
    }
    # Header: no id, no colour map, true colour, origin at the bottom left, 8
    # bits of alpha.
    my $header = pack('CCC vvC vvvv CC', 0, 0, 2, 0, 0, 0, 0, 0, $edge, $edge, 32, 8);
    open(my $out, '>:raw', $path) or die "$path: $!\n";
    print $out $header, $pixels;
    close($out) or die "$path: $!\n";
}
