/*
 * Generates the text purely from the row number, so each call gives the same bytes and separate
 * benchmarks measure the same table. The names, the types and the row expression must keep the
 * same column order.
 */
#pragma once
// A CSV table text of 100,000 rows and 20 columns of every kind, as the benchmarks read it.

#include <chrono>
#include <string>

namespace bench {

constexpr int kRows = 100000;
// Column kinds in order: 6 int, 6 string, 2 long, 3 float, 2 double, 1 bool.
inline const char *kNames =
    "id,name,type,level,icon,desc,hp,atk,def,speed,crit,rate,boss,cd,skill,drop,exp,gold,tag,weight";
inline const char *kTypes =
    "int,string,int,int,string,string,long,int,int,float,float,double,bool,float,string,string,long,int,"
    "string,"
    "double";

inline std::string TableText() {
    std::string text = ",Units,monsters of the benchmark\n";
    text += kNames;
    text += '\n';
    text += kTypes;
    text += '\n';
    // The longest rows come to about 130 bytes in UTF-8, so 150 a row spares the loop any
    // reallocation.
    text.reserve(std::size_t(kRows) * 150);
    for (int i = 0; i < kRows; ++i) {
        std::string n = std::to_string(i);
        // Row 12 gets type 5, level 13 and rate 12.125, with crit empty (12 % 3 is 0) and weight
        // empty (12 % 4 is 0). The hp values start at 5,000,000,000 and so need 64 bits. No cell
        // contains a comma, so a plain split is enough.
        text += std::to_string(100000 + i) + ",unit_" + n + "," + std::to_string(i % 7) + "," +
                std::to_string(1 + i % 90) + ",icon_" + std::to_string(i % 500) + ",怪物说明" + n + "," +
                std::to_string(5000000000LL + i * 37LL) + "," + std::to_string(100 + i % 900) + "," +
                std::to_string(50 + i % 300) + "," + std::to_string(i % 10) + ".5," + (i % 3 ? "0.25" : "") +
                "," + std::to_string(i % 1000) + ".125," + (i % 10 ? "0" : "1") + "," +
                std::to_string(i % 5) + ".75," + std::to_string(1000 + i % 50) + "|" +
                std::to_string(2000 + i % 40) + ",3001:" + std::to_string(i % 9) + "," +
                std::to_string(i * 11LL) + "," + std::to_string(i % 10000) + ",t" + std::to_string(i % 4) +
                "," + (i % 4 ? "1.5" : "") + "\n";
    }
    return text;
}

// Keeps the fastest run, the one least disturbed by other work. With no runs it returns 1e9.
template <class F>
double BestSeconds(int runs, F &&run) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds < best) best = seconds;
    }
    return best;
}

}  // namespace bench
