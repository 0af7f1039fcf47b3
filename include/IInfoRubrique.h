// IInfoRubrique: the SQL library's description of one item of a query: the
// file and item it names, its alias, and its kind (a plain item of a source,
// or a valued one: a computed column, a constant). Owned by its enumeration.
#pragma once

namespace vj {

class CAny;
class ICombinaisonVM;
class IDataAccess;
class IEnumerationVM;
class IExpEvaluable;

class IInfoRubrique {
 public:
  static constexpr int kRUBRIQUE_NORMALE = 0;
  static constexpr int kRUBRIQUE_VALUEE = 1;
  static constexpr int kRUBRIQUE_AGREGAT = 2;

  virtual const wchar_t* pszGetNomFichier() = 0;   // 0
  virtual const wchar_t* pszGetNomRubrique() = 0;  // 1
  virtual const wchar_t* vpszGetNomAlias() = 0;    // 2
  virtual int eGetTypeRubrique() = 0;              // 3
  // What the engine needs to make an item of the column, for a data access
  // of its source (may be null).
  virtual const wchar_t* pszGetNomRubriqueOriginale() = 0;              // 4
  virtual int nGetTaillePhysique(IDataAccess* piAcces) = 0;             // 5
  virtual int eGetTypeQB(IDataAccess* piAcces) = 0;                     // 6
  // Integer and decimal digits of a decimal column; left as given when
  // unknown.
  virtual void GetIntegerAndDecimalPart(IDataAccess* piAcces, int* pnEntiers, int* pnDecimales) = 0;  // 7
  virtual const wchar_t* pszGetUnicodeLocale(IDataAccess* piAcces) = 0;                         // 8
  virtual IEnumerationVM* vpiGetDescriptionEnumeration(IDataAccess* piAcces) = 0;               // 9
  virtual ICombinaisonVM* vpiGetDescriptionCombinaison(IDataAccess* piAcces) = 0;               // 10
  // The element of an array item the column reads, from 1; -1 for the
  // whole item.
  virtual int nGetIndice() = 0;  // 11
  // A new expression computing a valued column for that data access (the
  // caller gives it back with dwRelease); null for a plain column.
  virtual IExpEvaluable* piGetNewColonneCalcule(IDataAccess* piAcces) = 0;  // 12
  // The column is selected but not shown.
  virtual bool vbIsInvisible() = 0;  // 13
  // An aggregate column (kind 2): its own description, which gives the
  // aggregate's operator code, the item it aggregates (its name in the
  // source), its element and, for STRING_AGG, the separator (null: none).
  // The column's option is 0 for a DISTINCT aggregate.
  virtual IInfoRubrique* piGetColonneAgregat() = 0;        // 14
  virtual int eGetOpExpression() = 0;                      // 15
  virtual const wchar_t* pszGetAliasColInterne() = 0;      // 16
  virtual int eGetOption() = 0;                            // 17
  virtual const CAny* pclGetStringAggParameter() = 0;      // 18

 protected:
  ~IInfoRubrique() = default;
};

}  // namespace vj
