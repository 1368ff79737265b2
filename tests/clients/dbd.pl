#!/usr/bin/perl
# dbd.pl CASES PROBES DATABASE CHARSET MODULE - binds every call of the
# case table for MODULE (legacy or udr) to the functions through Perl's
# DBD::Firebird on a CHARSET connection, and compares each answer with the
# table's.  The parameters are wrapped in the CAST that makes both modules
# take bound values whole and NULL alike (see docs/reference.md); then the
# probes are bound, bare and with the CAST, and their answers printed as
# tests/clients/driver_run.hpp describes.  User and password from ISC_USER
# and ISC_PASSWORD.
use strict;
use warnings;
use DBI;

my ($cases, $probes, $database, $charset, $module) = @ARGV;
my $dbh = DBI->connect("dbi:Firebird:db=$database;ib_charset=$charset", $ENV{ISC_USER},
                       $ENV{ISC_PASSWORD}, {RaiseError => 1, PrintError => 0, AutoCommit => 1});
$dbh->{ib_timestampformat} = '%Y-%m-%d %H:%M:%S';

my %types = (S => 'VARCHAR(8191) CHARACTER SET NONE', N => 'DOUBLE PRECISION', T => 'TIMESTAMP');
sub call_sql {
    my ($function, $cast) = @_;
    my ($operand, $result) = (substr($function, 3, 1), substr($function, 4, 1));
    my @parameters = map { $cast ? "CAST(? AS $types{$_})" : '?' } ($operand, 'S', $operand, $result, $result);
    return "SELECT $function(" . join(', ', @parameters) . ') FROM RDB$DATABASE';
}
sub decode {
    my ($value) = @_;
    return undef if $value eq '-';
    my $text = substr($value, 2);
    return substr($value, 0, 1) eq 's' ? pack('H*', $text) : $text;
}
sub same {
    my ($expected, $got, $kind) = @_;
    return !defined $expected && !defined $got if !defined $expected || !defined $got;
    return $got == $expected if $kind eq 'n';
    return substr($got, 0, 19) eq $expected if $kind eq 't';
    return $got eq $expected;
}
my %statements;
sub call {
    my ($sql, @arguments) = @_;
    my $sth = $statements{$sql} //= $dbh->prepare($sql);
    $sth->execute(@arguments);
    my ($answer) = $sth->fetchrow_array;
    $sth->finish;
    return $answer;
}

# A server may refuse every TIMESTAMP parameter this driver binds, with no
# function in the statement (6.0: "Implementation of text subtype 119 not
# located"): there the calls that bind one are not made, and said so.
my $timestamps = eval { call('SELECT CAST(? AS TIMESTAMP) FROM RDB$DATABASE', '2000-01-01 12:00:00'); 1 };
(my $refusal = $@) =~ s/ at \S+ line \d+.*$//s;
$refusal =~ s/\n-?/; /g;
open(my $in, '<', $cases) or die "$cases: $!";
my ($calls, $not_made, @wrong) = (0, 0);
while (my $line = <$in>) {
    chomp $line;
    my @fields = split /\t/, $line, -1;
    next unless $fields[1] eq $module;
    if (!$timestamps && substr($fields[0], 3, 2) =~ /T/) {
        ++$not_made;
        next;
    }
    my @arguments = map { decode($_) } @fields[2 .. 6];
    my $expected = decode($fields[7]);
    my $got = eval { call(call_sql($fields[0], 1), @arguments) };
    $got = 'error: ' . $@ if $@;
    ++$calls;
    push @wrong, "$line -> " . (defined $got ? "'$got'" : 'NULL')
        unless same($expected, $got, substr($fields[7], 0, 1));
}
print "  wrong: $_\n" for @wrong[0 .. ($#wrong < 4 ? $#wrong : 4)];
printf "dbd_firebird, %s connection, %s module: %d calls with CAST parameters, %d wrong\n",
    $charset, $module, $calls, scalar @wrong;
printf "dbd_firebird, %s connection: %d calls with a TIMESTAMP parameter not made: the server refuses" .
    " the driver's TIMESTAMP parameters (%s)\n", $charset, $not_made, $refusal if $not_made;

# The answer to a probe as every client prints it.
sub shown {
    my ($kind, $answer) = @_;
    return 'NULL' unless defined $answer;
    return 0 + $answer if $kind eq 'N';
    return substr($answer, 0, 19) if $kind eq 'T';
    (my $trimmed = $answer) =~ s/ +$//;
    my $blanks = length($answer) - length($trimmed);
    (my $text = substr($trimmed, 0, 32)) =~ s/([^\x20-\x5b\x5d-\x7e])/sprintf('\\x%02X', ord $1)/ge;
    return "'$text" . (length($trimmed) > 32 ? "...'" : "'") . ($blanks > 0 ? " +$blanks blanks" : '');
}
open(my $probe_file, '<', $probes) or die "$probes: $!";
while (my $line = <$probe_file>) {
    chomp $line;
    my @fields = split /\t/, $line, -1;
    my @arguments = map { decode($_) } @fields[3 .. 7];
    my $answer = eval { call(call_sql($fields[2], $fields[1] eq 'cast'), @arguments) };
    my ($result, $detail) = (undef, '');
    if ($@) {
        ($detail = $@) =~ s/\n.*//s;
        $detail =~ s/ at \S+ line \d+.*$//;
        $result = 'error';
    } else {
        $result = shown(substr($fields[2], 4, 1), $answer);
    }
    print join("\t", 'probe', 'dbd_firebird', $charset, $module, $fields[0], $fields[1], $result, $detail), "\n";
}
$dbh->disconnect;
exit(@wrong == 0 && $calls > 0 ? 0 : 1);
