#!/usr/bin/env node
// make_sheetjs.js DIR [FILE...]
//   Writes the corpus workbooks of SheetJS (the npm package "xlsx", used as a
//   black box through its documented interface) into DIR as sheetjs_*.xls
//   (BIFF8): a few made from scratch, and each FILE read and written again
//   (sheetjs_copy_<name>). Needs `npm install xlsx` beside it or on NODE_PATH.
const path = require("path");
const XLSX = require("xlsx");

const dir = process.argv[2];
if (!dir) {
  console.error("usage: make_sheetjs.js DIR [FILE...]");
  process.exit(2);
}

function save(book, name) {
  XLSX.writeFile(book, path.join(dir, name), { bookType: "biff8" });
}

// Values of every kind, with formulas and their cached results.
{
  const book = XLSX.utils.book_new();
  const rows = [["Name", "Value", "Flag", "When"]];
  for (let i = 1; i <= 30; ++i)
    rows.push(["узел " + i, i * 2.5 - 10, i % 2 === 0, new Date(Date.UTC(2020, 0, i))]);
  const sheet = XLSX.utils.aoa_to_sheet(rows, { cellDates: true });
  sheet["F1"] = { t: "n", v: 215, f: "SUM(B2:B31)" };
  sheet["F2"] = { t: "s", v: "yes", f: 'IF(B2<0,"yes","no")' };
  sheet["F3"] = { t: "b", v: true, f: "C3" };
  sheet["F4"] = { t: "e", v: 7, f: "1/0" };
  sheet["!ref"] = "A1:F31";
  sheet["!merges"] = [XLSX.utils.decode_range("H1:I2")];
  sheet["H1"] = { t: "s", v: "merged" };
  sheet["!cols"] = [{ wch: 20 }, { wch: 8 }];
  XLSX.utils.book_append_sheet(book, sheet, "Values");
  const second = XLSX.utils.aoa_to_sheet([["a", 1], ["b", 2]]);
  second["C1"] = { t: "n", v: 11, f: "Values!B2+B1" };
  second["!ref"] = "A1:C2";
  XLSX.utils.book_append_sheet(book, second, "Second");
  save(book, "sheetjs_values.xls");
}

// Names and a 1904 workbook.
{
  const book = XLSX.utils.book_new();
  const sheet = XLSX.utils.aoa_to_sheet([[1], [2], [3]]);
  sheet["B1"] = { t: "n", v: 6, f: "SUM(Items)" };
  sheet["!ref"] = "A1:B3";
  XLSX.utils.book_append_sheet(book, sheet, "Sheet1");
  book.Workbook = { Names: [{ Name: "Items", Ref: "Sheet1!$A$1:$A$3" }], WBProps: { date1904: true } };
  sheet["C1"] = { t: "n", v: 1.5, z: "dd.mm.yyyy" };
  sheet["!ref"] = "A1:C3";
  save(book, "sheetjs_names_1904.xls");
}

// Many texts and numbers.
{
  const rows = [];
  for (let r = 0; r < 300; ++r) rows.push([r, "строка " + r, r * 0.125, "x" + (r % 17)]);
  const book = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet(rows), "Rows");
  save(book, "sheetjs_rows.xls");
}

// A file SheetJS cannot read is passed over with a line on stderr.
for (const file of process.argv.slice(3)) {
  try {
    const book = XLSX.readFile(file, { cellFormula: true, cellStyles: true });
    save(book, "sheetjs_copy_" + path.basename(file));
  } catch (e) {
    console.error(path.basename(file) + ": " + e.message);
  }
}
