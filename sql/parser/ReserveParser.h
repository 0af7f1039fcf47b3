// STReserveParser: the rooms a parser's storage keeps from one parse to the
// next on a thread: the scanner's bytes and the parser's lists (expressions,
// statements, the statement stack, its blocks of texts). It travels with the scanner the parser takes from its thread's
// (CSqlFlexLexerParser::s_pclPrend) and gives back (s_Rend): a statement's
// parse makes and frees none of them, where it made and freed each once or
// more (a list grown from empty reallocates at each doubling).
//
// The parser swaps its empty lists with the reserve's when it starts and
// hands them back emptied when it ends; the reserve holds nothing else of
// a parse (its entries are cleared before they come back). Rooms past the
// limits below are freed rather than kept, so that one long statement does
// not hold its room on the thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vj {

class COpExpression;
class CCommandeSql;

// A block of the parser's texts goes back to the allocator it came from
// (CParserSql.cpp).
struct CLibereBlocTextes {
  void operator()(wchar_t* p) const;
};

struct STReserveParser {
  // Kept up to these sizes.
  static constexpr std::size_t kMAX_OCTETS = 16384;
  static constexpr std::size_t kMAX_ENTREES = 1024;

  std::string sOctets;                            // the scanner's UTF-8 text
  std::vector<COpExpression*> tabExpressions;     // the expression list
  std::vector<CCommandeSql*> tabRequetes;         // the finished statements
  std::vector<CCommandeSql*> tabPile;             // the statement stack
  std::vector<std::unique_ptr<wchar_t, CLibereBlocTextes>> tabBlocs;  // the list of text blocks
  // The first block of texts (CParserBison::kTEXTES_BLOC characters) of the
  // thread's last parser, whose texts went with it: the next parser's first.
  std::unique_ptr<wchar_t, CLibereBlocTextes> pBlocTextes;

  // A list given back, emptied, kept unless its room is past the limit.
  template <typename T>
  static void Garde(std::vector<T>& tabReserve, std::vector<T>& tab) noexcept {
    tab.clear();
    if (tab.capacity() > kMAX_ENTREES) {
      std::vector<T>().swap(tab);
      return;
    }
    tabReserve.swap(tab);
  }
  // The bytes' room, emptied, kept the same way.
  void GardeOctets() noexcept {
    if (sOctets.capacity() > kMAX_OCTETS) {
      std::string().swap(sOctets);
      return;
    }
    sOctets.clear();
  }
};

}  // namespace vj
