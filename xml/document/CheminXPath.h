// The compiled XPath expressions of the component (include/ICheminXPath.h)
// and the results of their evaluations, over libxml2's XPath.
//
// CCheminXPath owns the compiled expression, which evaluations only read:
// each evaluation makes its own XPath context on the document and its own
// result (CResultatXPath), so a path is shared between threads. A result
// holds a reference on its document (the selected nodes live in it) and
// frees libxml2's result object when released. XPath reads the tree only:
// it loads nothing and reaches no network.
#pragma once

#include <atomic>

#include "include/ICheminXPath.h"

struct _xmlXPathCompExpr;
struct _xmlXPathObject;

namespace vj {

class CDocumentXML;

class CCheminXPath final : public ICheminXPath {
 public:
  // The expression compiled, or null with the error filled.
  static CCheminXPath* s_pclCompile(const char* pszChemin, CXError* pclErreur);

  void vAddRef() override { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void vRelease() override;
  IResultatXPath* vpiEvalue(INoeudXML* piDocument, CXError* pclErreur) override;

 private:
  CCheminXPath(_xmlXPathCompExpr* pExpression, const char* pszChemin);
  ~CCheminXPath();

  std::atomic<int> m_nRef{1};
  _xmlXPathCompExpr* m_pExpression;
  CXYString<wchar_t> m_sChemin;  // for the messages
};

class CResultatXPath final : public IResultatXPath {
 public:
  // Takes over the result object; one reference on the document.
  CResultatXPath(CDocumentXML* pclDocument, _xmlXPathObject* pResultat);

  void vAddRef() override { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void vRelease() override;
  bool vbEstValeur() override;
  CXYString<wchar_t> sGetValeur() override;
  int vnGetNbNoeud() override;
  CXYString<wchar_t> sGetTexteNoeud(int nIndice) override;

 private:
  ~CResultatXPath();

  std::atomic<int> m_nRef{1};
  CDocumentXML* m_pclDocument;
  _xmlXPathObject* m_pResultat;
};

}  // namespace vj
