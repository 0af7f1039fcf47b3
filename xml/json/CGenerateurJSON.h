// CGenerateurJSON: the generator of the JSON content object
// (include/IGenerateurJSON.h) over the JSON library's streaming writer.
// It keeps its own stack of open levels, so that a call out of place
// marks the document failed instead of reaching the writer.
#pragma once

#include <atomic>
#include <vector>

#include "include/IGenerateurJSON.h"
#include "xml/json/RapidJSON.h"

namespace vj {

class CGenerateurJSON final : public IGenerateurJSON {
 public:
  CGenerateurJSON();
  void vAddRef() override { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void vRelease() override;
  bool vbEcritValeur(const CAny* pclValeur) override;
  int vnDebutObjet() override;
  void vEcritNomMembre(const CXYString<wchar_t>& sNom) override;
  void vEcritNomMembre(const wchar_t* pszNom) override;
  void vFinObjet(int nJeton) override;
  int vnDebutTableau() override;
  void vElementSuivant() override {}
  void vFinTableau(int nJeton) override;
  CXYString<char> sGetDocument() override;
  void vEcritEntier(int n) override;

  bool bEchec() const { return m_bEchec; }

 private:
  struct STNiveau {
    bool bObjet;
    bool bNom;  // an object's member name is written, its value not yet
  };
  ~CGenerateurJSON() = default;
  // Before a value: false (and the document failed) when none may come here.
  bool __bAvantValeur();
  void __ApresValeur();
  void __EcritNom(const wchar_t* psz, std::size_t n);
  bool __bEcritScalaire(const CAny& cl);
  bool __bChaineUTF8(const char* p, std::size_t n);
  // A wide text holding a low surrogate, escaped whole (sChaineEchappee).
  bool __bChaineEchappee(const wchar_t* p, std::size_t n);
  void __Ferme(int nJeton, bool bObjet);

  std::atomic<int> m_nRef{1};
  rapidjson::StringBuffer m_clTampon;
  rapidjson::Writer<rapidjson::StringBuffer> m_clEcrivain;
  std::vector<STNiveau> m_tabNiveau;
  bool m_bRacine = false;  // the root value is complete
  bool m_bEchec = false;
};

}  // namespace vj
