// xls_bench FILE [ROWS]: writes a workbook of ROWS x 10 cells (20,000 rows by
// default: 200,000 cells, the even columns numbers, the odd ones texts, the
// same cells as bench.py gives xlwt), reads it back, checks a few cells and
// prints the best of three times of each step in milliseconds (warm rounds in
// one process).
// xls_bench --once save FILE [ROWS] | --once open FILE | --once copy FILE OUT:
// one step alone, as a fresh process does it once (bench.py times the whole
// process); prints "ms" and the step's own milliseconds.
#include "platform/StandardOutput.h"
#include "xls/XLSFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

constexpr int Columns = 10;

double Value(int row, int column)
{
    return row * 0.5 + column;
}

std::string Text(int row, int column)
{
    return "узел " + std::to_string((row * Columns + column) % 5000);
}

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void Fill(xls::TXLSFile& file, int rows)
{
    xls::TCells& cells = file.Workbook().Sheets().GetItem(0).Cells();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < Columns; ++column) {
            xls::TCell& cell = cells.GetItem(row, column);
            if (column % 2 == 0)
                cell.SetValue(xls::TVariant(Value(row, column)));
            else
                cell.SetValue(xls::TVariant(Text(row, column)));
        }
}

int Once(const std::string& step, int argc, char** argv)
{
    const auto t0 = std::chrono::steady_clock::now();
    xls::TXLSFile file;
    if (step == "save") {
        Fill(file, argc > 4 ? std::atoi(argv[4]) : 20000);
        file.SaveAs(argv[3]);
    } else if (step == "open") {
        file.OpenFile(argv[3]);
    } else if (step == "copy" && argc > 4) {
        file.OpenFile(argv[3]);
        file.SaveAs(argv[4]);
    } else {
        std::fprintf(stderr, "usage: xls_bench --once save|open|copy FILE [OUT|ROWS]\n");
        return 2;
    }
    platform::PrintStdout("ms %.1f\n", Milliseconds(std::chrono::steady_clock::now() - t0));
    return 0;
}

} // namespace

static int Run(int argc, char** argv)
{
    if (argc > 3 && std::string(argv[1]) == "--once") {
        try {
            return Once(argv[2], argc, argv);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: xls_bench FILE [ROWS]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int rows = argc > 2 ? std::atoi(argv[2]) : 20000;
    try {
        double best[3] = { 1e300, 1e300, 1e300 };
        for (int round = 0; round < 3; ++round) {
            const auto t0 = std::chrono::steady_clock::now();
            xls::TXLSFile file;
            Fill(file, rows);
            const auto t1 = std::chrono::steady_clock::now();
            file.SaveAs(path);
            const auto t2 = std::chrono::steady_clock::now();
            xls::TXLSFile back;
            back.OpenFile(path);
            const auto t3 = std::chrono::steady_clock::now();
            xls::TCells& read = back.Workbook().Sheets().GetItem(0).Cells();
            if (read.Count() != rows * Columns
                || read.GetItem(rows - 1, 8).GetValue().AsDouble() != Value(rows - 1, 8)
                || read.GetItem(rows - 1, 9).GetValue().AsText() != Text(rows - 1, 9)) {
                std::fprintf(stderr, "xls_bench: the workbook did not read back\n");
                return 1;
            }
            best[0] = std::min(best[0], Milliseconds(t1 - t0));
            best[1] = std::min(best[1], Milliseconds(t2 - t1));
            best[2] = std::min(best[2], Milliseconds(t3 - t2));
        }
        platform::PrintStdout("cells %d\nfill_ms %.1f\nwrite_ms %.1f\nread_ms %.1f\n", rows * Columns,
            best[0], best[1], best[2]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

int main(int argc, char** argv)
{
    return platform::FinishStdout("xls_bench", Run(argc, argv));
}
