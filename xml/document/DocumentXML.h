// The XML document manager of the component (include/IGestionnaireXML.h)
// and the nodes and attributes of its documents, over libxml2.
//
// A document is parsed whole from memory without any network access,
// without loading a DTD or an external entity and without substituting
// entities: entity references that a DTD declares stay unexpanded (their
// text is never read), so no document can make the reader grow without
// bound. Nesting is bounded by the parser's own depth limit.
//
// CDocumentXML owns the parsed tree; every node (CNoeudXML) and attribute
// (CAttributXML) object holds one reference on it. The 8-bit texts a node
// gives (names, values) are kept in the node object, valid while it is
// held.
#pragma once

#include <atomic>
#include <deque>
#include <string>

#include "include/IAttributXML.h"
#include "include/IDocumentXML.h"
#include "include/IGestionnaireXML.h"
#include "include/INoeudXML.h"

struct _xmlDoc;
struct _xmlNode;

namespace vj {

class CDocumentXML {
 public:
  // Takes over the parsed tree.
  explicit CDocumentXML(_xmlDoc* pDoc) : m_pDoc(pDoc) {}
  void AddRef() { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void Release();
  _xmlDoc* pGetDoc() const { return m_pDoc; }

 private:
  ~CDocumentXML();
  std::atomic<int> m_nRef{1};
  _xmlDoc* m_pDoc;
};

class CNoeudXML final : public INoeudXML {
 public:
  // Takes one reference on the document; pNoeud null: the document node.
  CNoeudXML(CDocumentXML* pclDocument, _xmlNode* pNoeud);
  void vAddRef() override { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void vRelease() override;
  INoeudXML* vpiGetRacine(int nReserve) override;
  const char* vpszGetNom() override;
  CXYString<wchar_t> sGetTexte() override;
  const char* vpszGetValeur() override;
  const char* vpszGetAttribut(const char* pszNom) override;
  INoeudXML* vpiGetFils(int nIndice, int nGenre) override;
  bool vbSuivant(int nGenre, int nReserve) override;
  CXYString<wchar_t> sGetTexteComplet(int nOption) override;
  void vLitComposante(CSimpleBuffer* pclBuffer) override;
  IAttributXML* vpiGetAttributXML(const char* pszNom) override;
  INoeudXML* vpiAjouteFils(const char* pszNom, const char* pszTexte) override;
  bool vbSetAttribut(const char* pszNom, const char* pszValeur) override;

  // The UTF-8 text content (text and CDATA of the node and its
  // descendants, entity references skipped).
  std::string sTexteUTF8() const;
  CDocumentXML* pclGetDocument() const { return m_pclDocument; }

 private:
  ~CNoeudXML();
  // The value of the attribute of that qualified name, false when absent.
  bool __bAttribut(const char* pszNom, std::string& s) const;
  const char* __pszGarde(std::string&& s);

  std::atomic<int> m_nRef{1};
  CDocumentXML* m_pclDocument;
  _xmlNode* m_pNoeud;                // null: the document node
  std::deque<std::string> m_tabTexte;  // texts handed out, alive with the node
};

class CAttributXML final : public IAttributXML {
 public:
  CAttributXML(CDocumentXML* pclDocument, std::string sValeur);
  void vAddRef() override { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void vRelease() override;
  CXYString<wchar_t> sGetValeur() override;
  const char* vpszGetValeur() override { return m_sValeur.c_str(); }

 private:
  ~CAttributXML();
  std::atomic<int> m_nRef{1};
  CDocumentXML* m_pclDocument;
  std::string m_sValeur;
};

// A document made empty by the manager (IDocumentXML), built through its
// nodes and written out whole.
class CDocumentXMLNouveau final : public IDocumentXML {
 public:
  // Takes one reference on the document.
  explicit CDocumentXMLNouveau(CDocumentXML* pclDocument);
  void vAddRef() override { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void vRelease() override;
  INoeudXML* vpiCreeRacine(const char* pszNom) override;
  bool vbEcrit(IContenuXMLSortie* piSortie, int nOptions, CXError* pclErreur) override;

 private:
  ~CDocumentXMLNouveau();
  std::atomic<int> m_nRef{1};
  CDocumentXML* m_pclDocument;
};

// The manager: one object for the process (pQueryProxy 10), reference
// counted for its users but never destroyed while the library is loaded.
class CGestionnaireXML final : public IGestionnaireXML {
 public:
  static CGestionnaireXML* s_pclGet();
  void vAddRef() override {}
  void vRelease() override {}
  INoeudXML* vpiChargeDocumentUnicode(const wchar_t* pszTexte, int nLongueur, int nOptions,
                                      CXError* pclErreur) override;
  ICheminXPath* vpiCompileChemin(const char* pszChemin, CXError* pclErreur) override;
  IDocumentXML* vpiCreeDocument(CXError* pclErreur) override;
  INoeudXML* vpiChargeDocument(const char* pszTexte, int nLongueur, int nOptions, CXError* pclErreur) override;
  INoeudXML* vpiChargeFichier(const char* pszChemin, int nOptions, CXError* pclErreur) override;
  INoeudXML* vpiEvalueChemin(INoeudXML* piNoeud, const char* pszChemin) override;

 private:
  // The parse of both loadings; pszEncodage, when given, overrides what
  // the document declares.
  INoeudXML* __pclCharge(const char* pszTexte, int nLongueur, int nOptions, const char* pszEncodage,
                         CXError* pclErreur);
};

}  // namespace vj
