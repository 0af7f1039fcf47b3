// CDocumentJSON: a parsed JSON document of the content object
// (include/IContenuJSON.h) and the views the machine holds on it.
//
// The document owns every node; elements (CElementJSON), object views
// (CObjetJSON) and array views (CTableauJSON) each hold one reference on
// the document, so it lives while any of them is held. A node is a scalar
// (its dynamic value), an object (members in document order, a name met
// twice kept twice) or an array.
//
// Parsing goes through the library's SAX reader (RapidJSON) in its
// iterative mode, so no input recurses on the machine stack; nesting past
// IContenuJSON::kPROFONDEUR_MAX is refused; text must be valid UTF-8.
#pragma once

#include <atomic>
#include <deque>
#include <string>
#include <vector>

#include "include/CNomStandard.h"
#include "include/IElementJSON.h"
#include "include/IObjetJSON.h"
#include "include/ITableauJSON.h"
#include "util/any/CAny.h"

namespace vj {

class CXError;

struct STNoeudJSON {
  enum EGenre : unsigned char { VALEUR = 0, OBJET = 1, TABLEAU = 2 };
  EGenre eGenre = VALEUR;
  CAny clValeur;                      // VALEUR (empty for null)
  std::vector<std::wstring> tabNom;   // OBJET: member names
  std::vector<STNoeudJSON*> tabFils;  // OBJET: member values; TABLEAU: elements
};

// A member name as the visitors receive it: the standard form is the name
// in upper case.
class CNomMembreJSON final : public CNomStandard {
 public:
  explicit CNomMembreJSON(const std::wstring& sNom);

 protected:
  void __vConstruitNomStandard() const override {}

 private:
  std::wstring m_sStandard;
};

class CDocumentJSON {
 public:
  // Parses NUL-terminated UTF-8 text; null with the error filled (component
  // error 1 with the offset and the reason) when it does not parse.
  static CDocumentJSON* s_pclAnalyse(const char* pszTexte, CXError* pclErreur);

  void AddRef() { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  STNoeudJSON* pstRacine() { return m_pstRacine; }
  STNoeudJSON* pstNouveau() { return &m_tabNoeud.emplace_back(); }

 private:
  CDocumentJSON() = default;
  std::atomic<int> m_nRef{1};
  std::deque<STNoeudJSON> m_tabNoeud;  // stable addresses
  STNoeudJSON* m_pstRacine = nullptr;
};

class CElementJSON final : public IElementJSON {
 public:
  // Takes one reference on the document.
  CElementJSON(CDocumentJSON* pclDocument, STNoeudJSON* pstNoeud);
  ~CElementJSON();
  void vAddRef() override { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void vRelease() override;
  CAny* vpclGetValeur() override;
  IObjetJSON* vpiGetObjet() override;
  ITableauJSON* vpiGetTableau() override;
  int veAccepte(IVisiteurJSON& clVisiteur) override;
  bool vbEstNull() override;

 private:
  std::atomic<int> m_nRef{1};
  CDocumentJSON* m_pclDocument;
  STNoeudJSON* m_pstNoeud;
};

class CObjetJSON final : public IObjetJSON {
 public:
  CObjetJSON(CDocumentJSON* pclDocument, STNoeudJSON* pstNoeud);
  ~CObjetJSON();
  void vAddRef() override { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void vRelease() override;
  int vnGetNbMembre() override;
  const wchar_t* vpszGetNomMembre(int i) override;
  IElementJSON* vpiGetMembre(int i) override;
  IElementJSON* vpiGetMembreNom(const CNomStandard& clNom) override;
  int veParcourtMembre(IVisiteurJSON& clVisiteur) override;

 private:
  std::atomic<int> m_nRef{1};
  CDocumentJSON* m_pclDocument;
  STNoeudJSON* m_pstNoeud;
};

class CTableauJSON final : public ITableauJSON {
 public:
  CTableauJSON(CDocumentJSON* pclDocument, STNoeudJSON* pstNoeud);
  ~CTableauJSON();
  void vAddRef() override { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void vRelease() override;
  int vnGetNbElement() override;
  IElementJSON* vpiGetElement(int i) override;
  int veParcourtElement(IVisiteurJSON& clVisiteur) override;

 private:
  std::atomic<int> m_nRef{1};
  CDocumentJSON* m_pclDocument;
  STNoeudJSON* m_pstNoeud;
};

}  // namespace vj
