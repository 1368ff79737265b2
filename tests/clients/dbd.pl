#!/usr/bin/perl
# dbd.pl CASES DATABASE CHARSET MODULE - binds every call of the case table
# for MODULE (legacy or udr) to the functions through Perl's DBD::Firebird
# on a CHARSET connection, and compares each answer with the table's.  The
# parameters are wrapped in the CAST that makes both modules take bound
# values whole and NULL alike (see the README); then the same call is made
# without it once, to show what a plain parameter does.  User and password
# from ISC_USER and ISC_PASSWORD.
use strict;
use warnings;
use DBI;

my ($cases, $database, $charset, $module) = @ARGV;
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

open(my $in, '<', $cases) or die "$cases: $!";
my ($calls, @wrong) = (0);
while (my $line = <$in>) {
    chomp $line;
    my @fields = split /\t/, $line, -1;
    next unless $fields[1] eq $module;
    my @arguments = map { decode($_) } @fields[2 .. 6];
    my $expected = decode($fields[7]);
    my $got = eval { call(call_sql($fields[0], 1), @arguments) };
    $got = 'error: ' . $@ if $@;
    ++$calls;
    push @wrong, "$line -> " . (defined $got ? "'$got'" : 'NULL')
        unless same($expected, $got, substr($fields[7], 0, 1));
}
print "  wrong: $_\n" for @wrong[0 .. ($#wrong < 4 ? $#wrong : 4)];

# The plain parameter, without the CAST, for what the README says of it.
my @plain;
for my $case (['IF_SS', 'abc', '=', 'abc', 'T', 'F'], ['IF_NN', undef, '=', 1, 1, 2]) {
    my ($function, @arguments) = @$case;
    my $shown = "$function(" . join(', ', map { defined $_ ? "'$_'" : 'NULL' } @arguments) . ')';
    my $answer = eval { call(call_sql($function, 0), @arguments) };
    if ($@) {
        (my $error = $@) =~ s/\n.*//s;
        $error =~ s/ at \S+ line \d+.*$//;
        push @plain, "$shown: $error";
    } else {
        (my $trimmed = $answer // '') =~ s/ +$//;
        my $blanks = length($answer // '') - length($trimmed);
        push @plain, "$shown gives '$trimmed'" . ($blanks > 0 ? " and $blanks blanks" : '');
    }
}
printf "dbd_firebird, %s connection, %s module: %d calls with CAST parameters, %d wrong; without CAST: %s\n",
    $charset, $module, $calls, scalar @wrong, join('; ', @plain);
$dbh->disconnect;
exit(@wrong == 0 && $calls > 0 ? 0 : 1);
