<?php
// pdo.php CASES PROBES DATABASE CHARSET MODULE - binds every call of the
// case table for MODULE (legacy or udr) to the functions through PHP's
// PDO_Firebird on a CHARSET connection, and compares each answer with the
// table's.  The parameters are wrapped in the CAST that makes both modules
// take bound values whole and NULL alike (see docs/reference.md); then the
// probes are bound, bare and with the CAST, and their answers printed as
// tests/clients/driver_run.hpp describes.  User and password from ISC_USER
// and ISC_PASSWORD.
[$script, $cases, $probes, $database, $charset, $module] = $argv;
$pdo = new PDO("firebird:dbname=$database;charset=$charset", getenv('ISC_USER'),
               getenv('ISC_PASSWORD'), [PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION]);
$pdo->setAttribute(PDO::FB_ATTR_TIMESTAMP_FORMAT, '%Y-%m-%d %H:%M:%S');

const TYPES = ['S' => 'VARCHAR(8191) CHARACTER SET NONE', 'N' => 'DOUBLE PRECISION',
               'T' => 'TIMESTAMP'];
function call_sql(string $function, bool $cast): string {
    $kinds = [$function[3], 'S', $function[3], $function[4], $function[4]];
    $parameters = array_map(fn($k) => $cast ? 'CAST(? AS ' . TYPES[$k] . ')' : '?', $kinds);
    return "SELECT $function(" . implode(', ', $parameters) . ") FROM RDB\$DATABASE";
}
function decode(string $value): ?string {
    if ($value === '-') return null;
    $text = substr($value, 2);
    return $value[0] === 's' ? hex2bin($text) : $text;
}
function same(?string $expected, $got, string $kind): bool {
    if ($expected === null || $got === null) return $expected === $got;
    if ($kind === 'n') return (float)$got === (float)$expected;
    if ($kind === 't') return substr((string)$got, 0, 19) === $expected;
    return (string)$got === $expected;
}
function call(PDO $pdo, array &$statements, string $sql, array $arguments) {
    $statement = $statements[$sql] ??= $pdo->prepare($sql);
    foreach ($arguments as $i => $a) {
        $statement->bindValue($i + 1, $a, $a === null ? PDO::PARAM_NULL : PDO::PARAM_STR);
    }
    $statement->execute();
    $answer = $statement->fetchColumn();
    $statement->closeCursor();
    return $answer;
}

$statements = [];
$calls = 0;
$wrong = [];
foreach (file($cases, FILE_IGNORE_NEW_LINES) as $line) {
    $fields = explode("\t", $line);
    if ($fields[1] !== $module) continue;
    $arguments = array_map('decode', array_slice($fields, 2, 5));
    $expected = decode($fields[7]);
    try {
        $got = call($pdo, $statements, call_sql($fields[0], true), $arguments);
    } catch (PDOException $e) {
        $got = 'error: ' . $e->getMessage();
    }
    ++$calls;
    if (!same($expected, $got, $fields[7][0])) {
        $wrong[] = "$line -> " . var_export($got, true);
    }
}
foreach (array_slice($wrong, 0, 5) as $w) echo "  wrong: $w\n";
printf("pdo_firebird, %s connection, %s module: %d calls with CAST parameters, %d wrong\n",
       $charset, $module, $calls, count($wrong));

// The answer to a probe as every client prints it.
function shown(string $kind, $answer): string {
    if ($answer === null) return 'NULL';
    if ($kind === 'N') return (string)(float)$answer;
    if ($kind === 'T') return substr($answer, 0, 19);
    $trimmed = rtrim($answer, ' ');
    $text = preg_replace_callback('/[^\x20-\x5b\x5d-\x7e]/', fn($m) => sprintf('\x%02X', ord($m[0])),
                                  substr($trimmed, 0, 32));
    $blanks = strlen($answer) - strlen($trimmed);
    return "'" . $text . (strlen($trimmed) > 32 ? "...'" : "'") . ($blanks > 0 ? " +$blanks blanks" : '');
}
foreach (file($probes, FILE_IGNORE_NEW_LINES) as $line) {
    $fields = explode("\t", $line);
    $arguments = array_map('decode', array_slice($fields, 3, 5));
    $detail = '';
    try {
        $result = shown($fields[2][4], call($pdo, $statements, call_sql($fields[2], $fields[1] === 'cast'), $arguments));
    } catch (PDOException $e) {
        [$result, $detail] = ['error', strtok($e->getMessage(), "\n")];
    }
    echo implode("\t", ['probe', 'pdo_firebird', $charset, $module, $fields[0], $fields[1], $result, $detail]), "\n";
}
exit(count($wrong) === 0 && $calls > 0 ? 0 : 1);
