// IInfoRubrique: the SQL library's description of one item of a statement's
// result, or of a value the engine must compute for it: its names, type,
// sizes, digits, locale, default value, enumeration and combination
// descriptions, and for a computed item an evaluable expression that
// computes it per record. Aggregate columns (kind 2) also give their
// aggregate kind, the internal alias of their argument item in the source
// rows and, for a string aggregation, its separator.
//
// Counted (CVJUnknown): a new object has the count 0; the engine takes its
// references by adding to the count itself and gives them back with
// dwRelease, so the layout of the count is shared by both libraries. An
// enumeration that hands out its items keeps them alive while it lives.
#pragma once

#include "util/any/CAny.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/WinRect.h"

namespace vj {

class ICombinaisonVM;
class IDataAccess;
class IEnumerationVM;
class IExpEvaluable;
class IExpOpExpression;

class IInfoRubrique : public CVJUnknown {
 public:
  static constexpr int kRUBRIQUE_NORMALE = 0;
  static constexpr int kRUBRIQUE_VALUEE = 1;
  static constexpr int kRUBRIQUE_AGREGAT = 2;

  // The table (as aliased) of the item, its name in the result, the name
  // of the underlying item.
  virtual const wchar_t* pszGetNomFichier() const = 0;
  virtual const wchar_t* pszGetNomRubrique() const = 0;
  virtual const wchar_t* pszGetNomRubriqueOriginale() const = 0;
  // The element of an array item the column reads, from 1; -1 for the
  // whole item.
  virtual int nGetIndice() const = 0;
  // The physical size and the engine type for a data access of its source
  // (may be null).
  virtual int nGetTaillePhysique(IDataAccess* piAcces) = 0;
  virtual int eGetTypeQB(IDataAccess* piAcces) = 0;
  virtual const wchar_t* vpszGetNomAlias() const = 0;
  // kRUBRIQUE_NORMALE, kRUBRIQUE_VALUEE (computed) or kRUBRIQUE_AGREGAT.
  virtual int eGetTypeRubrique() const = 0;
  // The aggregate column of a kind-2 item; null otherwise.
  virtual IInfoRubrique* piGetColonneAgregat() = 0;
  virtual CAny clGetValeurDefaut(IDataAccess* piAcces) const = 0;
  // What verification learnt of the item, without data access.
  virtual int nGetTaillePhysique() const = 0;
  virtual int eGetTypeQB() const = 0;
  virtual CAny clGetValeurDefaut() const = 0;
  virtual const CAny* pclGetValeurDefaut() const = 0;
  // A computed item: the evaluable computing it per record for that data
  // access (the engine takes its own reference); null for a plain item.
  virtual IExpEvaluable* piGetNewColonneCalcule(IDataAccess* piAcces) = 0;
  // The aggregate kind of an aggregate column; -1 otherwise.
  virtual int eGetOpExpression() const = 0;
  // The name of the aggregate's argument item in the source rows.
  virtual const wchar_t* pszGetAliasColInterne() const = 0;
  // The view of the tree that connectors read; null when none.
  virtual IExpOpExpression* piGetExpOpExpression() const = 0;
  // Where the item was written in the statement.
  virtual tagRECT stGetPosition() const = 0;
  virtual const wchar_t* pszGetNomFichierOriginal() const = 0;
  // 0 for a DISTINCT aggregate; 1 otherwise.
  virtual int eGetOption() const = 0;
  // Integer and decimal digits of a decimal item; left as given when
  // unknown.
  virtual void GetIntegerAndDecimalPart(IDataAccess* piAcces, int* pnEntiers, int* pnDecimales) const = 0;
  // The separator of a string aggregation (aggregate kind 136); null
  // otherwise.
  virtual const CAny* pclGetStringAggParameter() const = 0;
  virtual const wchar_t* pszGetUnicodeLocale(IDataAccess* piAcces) const = 0;
  virtual IEnumerationVM* vpiGetDescriptionEnumeration(IDataAccess* piAcces) const = 0;
  virtual ICombinaisonVM* vpiGetDescriptionCombinaison(IDataAccess* piAcces) const = 0;
  virtual int vnGetIntegerPart() const = 0;
  virtual int vnGetDecimalPart() const = 0;
  // The column is selected but not returned to the caller.
  virtual bool vbIsInvisible() const = 0;
};

}  // namespace vj
