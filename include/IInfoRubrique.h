// IInfoRubrique: the SQL library's description of one item of a query: the
// file and item it names, its alias, and its kind (a plain item of a source,
// or a valued one: a computed column, a constant). Owned by its enumeration.
#pragma once

namespace vj {

class IInfoRubrique {
 public:
  static constexpr int kRUBRIQUE_NORMALE = 0;
  static constexpr int kRUBRIQUE_VALUEE = 1;

  virtual const wchar_t* pszGetNomFichier() = 0;   // 0
  virtual const wchar_t* pszGetNomRubrique() = 0;  // 1
  virtual const wchar_t* vpszGetNomAlias() = 0;    // 2
  virtual int eGetTypeRubrique() = 0;              // 3

 protected:
  ~IInfoRubrique() = default;
};

}  // namespace vj
