// CSV read back with libcsv, strictly (RFC 4180): what a spreadsheet or a script would
// make of the exported events.
#pragma once

#include <csv.h>

#include <string>
#include <vector>

using CsvRows = std::vector<std::vector<std::string>>;

// The rows of the text; false with libcsv's reason when it is not well-formed CSV.
inline bool ReadCsv(const std::string& text, CsvRows& rows, std::string& error) {
    struct Sink {
        CsvRows rows;
        std::vector<std::string> row;
    } sink;
    const auto field = [](void* s, std::size_t n, void* data) {
        static_cast<Sink*>(data)->row.emplace_back(s ? static_cast<const char*>(s) : "", s ? n : 0);
    };
    const auto end = [](int, void* data) {
        auto* sk = static_cast<Sink*>(data);
        sk->rows.push_back(std::move(sk->row));
        sk->row.clear();
    };
    csv_parser p;
    if (csv_init(&p, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        error = "csv_init failed";
        return false;
    }
    const bool parsed = csv_parse(&p, text.data(), text.size(), field, end, &sink) == text.size() &&
                        csv_fini(&p, field, end, &sink) == 0;
    if (!parsed) error = csv_strerror(csv_error(&p));
    csv_free(&p);
    rows = std::move(sink.rows);
    return parsed;
}
