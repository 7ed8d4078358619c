#!/usr/bin/perl
# make_writeexcel.pl DIR
#   Writes workbooks with Spreadsheet::WriteExcel (Debian package
#   libspreadsheet-writeexcel-perl) into DIR as writeexcel_*.xls: the files of
#   the corpus that this independent writer makes. Used as a black box: only its
#   documented interface is called.
use strict;
use warnings;
use Spreadsheet::WriteExcel;

my $dir = shift or die "usage: make_writeexcel.pl DIR\n";

# A 2 x 2 24-bit BMP, written here so that nothing else is needed.
sub bitmap {
    my ($path) = @_;
    my $row = pack('C*', 0, 0, 255, 0, 255, 0) . "\0\0";
    my $pixels = $row x 2;
    my $header = pack('a2 V v v V', 'BM', 54 + length($pixels), 0, 0, 54)
      . pack('V V V v v V V V V V V', 40, 2, 2, 1, 24, 0, length($pixels), 2835, 2835, 0, 0);
    open(my $out, '>:raw', $path) or die "$path: $!";
    print $out $header . $pixels;
    close($out);
}

sub data_sheet {
    my ($sheet, $bold) = @_;
    $sheet->write(0, 0, 'Month', $bold);
    $sheet->write(0, 1, 'Sales', $bold);
    $sheet->write(0, 2, 'Costs', $bold);
    my @months = qw(Jan Feb Mar Apr May Jun);
    for my $i (0 .. $#months) {
        $sheet->write($i + 1, 0, $months[$i]);
        $sheet->write($i + 1, 1, 10 + $i * 7.5);
        $sheet->write($i + 1, 2, 5 + $i * 2);
    }
    $sheet->write_formula(7, 1, '=SUM(B2:B7)');
    $sheet->write_formula(7, 2, '=SUM(C2:C7)');
}

# Charts: one embedded in a worksheet beside its data, one on a chart sheet.
{
    my $book = Spreadsheet::WriteExcel->new("$dir/writeexcel_embedded_chart_and_chart_sheet.xls");
    my $bold = $book->add_format(bold => 1);
    my $sheet = $book->add_worksheet('Data');
    data_sheet($sheet, $bold);
    $sheet->set_print_scale(80);
    my $embedded = $book->add_chart(type => 'column', embedded => 1);
    $embedded->add_series(categories => '=Data!$A$2:$A$7', values => '=Data!$B$2:$B$7', name => 'Sales');
    $embedded->set_title(name => 'Sales by month');
    $sheet->insert_chart('E2', $embedded);
    my $line = $book->add_chart(type => 'line', name => 'Chart');
    $line->add_series(categories => '=Data!$A$2:$A$7', values => '=Data!$C$2:$C$7', name => 'Costs');
    my $after = $book->add_worksheet('After');
    $after->write(0, 0, 'after the chart sheet');
    $after->write_formula(1, 0, '=Data!B8*2');
    $book->close();
}

# Names: global and sheet-local of one name, a constant, a formula, a single
# cell, an autofilter (its hidden _FilterDatabase name), print area and titles.
{
    my $book = Spreadsheet::WriteExcel->new("$dir/writeexcel_local_global_constant_names.xls");
    my $bold = $book->add_format(bold => 1);
    my $first = $book->add_worksheet('First');
    my $second = $book->add_worksheet('Second');
    data_sheet($first, $bold);
    data_sheet($second, $bold);
    $second->write(1, 1, 100);
    $book->define_name('Sales', '=First!$B$2:$B$7');
    $book->define_name('Second!Sales', '=Second!$B$2:$B$7');
    $book->define_name('Rate', '=0.96');
    $book->define_name('Doubled', '=First!$B$2*2');
    $book->define_name('Corner', '=First!$B$2');
    $first->write_formula(9, 0, '=SUM(Sales)');
    $second->write_formula(9, 0, '=SUM(Sales)');
    $first->write_formula(10, 0, '=Rate*10');
    $first->write_formula(11, 0, '=Doubled+1');
    $first->write_formula(12, 0, '=Corner');
    $first->autofilter('A1:C7');
    $second->print_area('A1:C8');
    $second->repeat_rows(0);
    $book->close();
}

# Links, merged ranges, comments, a picture, validations, protection without a
# password, frozen panes, hidden sheet, print set-up.
{
    my $book = Spreadsheet::WriteExcel->new("$dir/writeexcel_hyperlink_over_range_and_objects.xls");
    my $sheet = $book->add_worksheet('Objects');
    my $merged = $book->add_format(align => 'center', bold => 1);
    $sheet->merge_range('A1:C1', 'Merged title', $merged);
    $sheet->write_url(2, 0, 'http://www.example.org/', 'Example');
    $sheet->write_url_range('B3:C4', 'internal:Objects!A1');
    $sheet->write_url(4, 0, 'mailto:someone@example.org');
    $sheet->write_comment(5, 0, 'A note on A6', author => 'Tester');
    $sheet->write(5, 0, 'noted');
    my $bmp = "$dir/writeexcel_dot.bmp";
    bitmap($bmp);
    $sheet->insert_image('E2', $bmp);
    $sheet->data_validation(7, 0, { validate => 'list', source => [ 'open', 'high', 'close' ] });
    $sheet->data_validation(8, 0, { validate => 'integer', criteria => 'between', minimum => 1, maximum => 10 });
    $sheet->data_validation(9, 0, { validate => 'decimal', criteria => '>', value => 0.5 });
    $sheet->write(7, 0, 'open');
    $sheet->freeze_panes(1, 0);
    $sheet->protect();
    $sheet->set_landscape();
    $sheet->fit_to_pages(1, 2);
    $sheet->set_header('&CPage &P');
    my $hidden = $book->add_worksheet('Hidden');
    $hidden->write(0, 0, 'hidden sheet');
    $hidden->hide();
    $book->close();
    unlink $bmp;
}

# Dates in the 1904 system: dates, a time of day and a duration.
{
    my $book = Spreadsheet::WriteExcel->new("$dir/writeexcel_1904.xls");
    $book->set_1904();
    my $sheet = $book->add_worksheet('Dates');
    my $date = $book->add_format(num_format => 'dd.mm.yyyy');
    my $time = $book->add_format(num_format => 'hh:mm:ss');
    my $duration = $book->add_format(num_format => '[h]:mm');
    $sheet->write_date_time(0, 0, '2024-02-29T', $date);
    $sheet->write_date_time(1, 0, '1904-01-02T', $date);
    $sheet->write_date_time(2, 0, 'T12:30:00', $time);
    $sheet->write(3, 0, 1.75, $duration);
    $sheet->write(4, 0, 0, $date);
    $sheet->write_formula(5, 0, '=A1+1', $date);
    $book->close();
}

# Formulas: functions, operators, strings, Booleans, errors, 3-D references.
{
    my $book = Spreadsheet::WriteExcel->new("$dir/writeexcel_formulas.xls");
    my $a = $book->add_worksheet('Alpha');
    my $b = $book->add_worksheet('Beta Sheet');
    for my $r (0 .. 9) {
        $a->write($r, 0, $r + 1);
        $a->write($r, 1, "text $r");
        $b->write($r, 0, ($r + 1) * 10);
    }
    my @formulas = (
        '=SUM(A1:A10)', '=AVERAGE(A1:A10)*2', '=IF(A1>5,"big","small")', '=A1&" and "&B1',
        '=A2-A3/4', '=A2*-A4', '=MAX(A1:A10)-MIN(A1:A10)', '=ROUND(A5/3,2)', '=LEN(B2)',
        "='Beta Sheet'!A1+A1", "=SUM('Beta Sheet'!A1:A10)", '=TRUE', '=1/0', '=A1=1',
        '=CONCATENATE("x",A1)', '=VLOOKUP(3,A1:B10,2,FALSE)', '=ISERROR(1/0)', '=2^10', '=50%',
    );
    for my $i (0 .. $#formulas) {
        $a->write_formula($i, 3, $formulas[$i]);
    }
    $book->close();
}

# A large sheet: many rows of numbers and repeated texts, set widths and heights.
{
    my $book = Spreadsheet::WriteExcel->new("$dir/writeexcel_rows.xls");
    my $sheet = $book->add_worksheet('Rows');
    $sheet->set_column(0, 0, 20);
    $sheet->set_row(0, 30);
    for my $r (0 .. 599) {
        $sheet->write($r, 0, "row " . ($r % 37));
        $sheet->write($r, 1, $r * 1.25);
        $sheet->write($r, 2, -$r);
    }
    $book->close();
}
