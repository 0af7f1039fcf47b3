// CInfoProchainAppel: the information that components leave on a machine
// for the next call it makes (its option byte and eight words: the calling
// object, the child window, the engine context and the rest; the execution
// of code blocks gives each its meaning). The run it describes is asked for
// from outside: when word 1 names an error object, the exceptions the called
// code leaves untaken are copied there instead of going on to the callers.
#pragma once

#include <cstdint>

#include "util/errors/CXError.h"
#include "util/platform/VJTypes.h"
#include "vm/code/IAppelant.h"

namespace vj {

class CInfoProchainAppel final : public IAppelant {
 public:
  CInfoProchainAppel() = default;
  CInfoProchainAppel(const CInfoProchainAppel&) = default;
  CInfoProchainAppel& operator=(const CInfoProchainAppel&) = default;
  ~CInfoProchainAppel() = default;

  static constexpr int kNB_MOT = 8;
  // The words, in order.
  static constexpr int kMOT_FLAGS = 0;             // declaration options handed to the frame
  static constexpr int kMOT_EXCEPTION = 1;         // CXError* receiving an exception of the callee
  static constexpr int kMOT_LIBRE = 2;             // carried unchanged
  static constexpr int kMOT_OBJET_APPELANT = 3;    // IObjetAPCode*
  static constexpr int kMOT_FENETRE_FILLE = 4;     // IObjetAPCode*
  static constexpr int kMOT_CONTEXTE_QB = 5;       // the database context of the call
  static constexpr int kMOT_VALEUR_RETOUR = 6;     // CSLevel* receiving the return value
  static constexpr int kMOT_RETOUR_ANY = 7;        // CAny* receiving the return value
  static constexpr std::uintptr_t kFLAG_PARAM_OPTIONNEL = 0x2;  // set by ParamOptionnel

  u8 nGetOption() const { return m_nOption; }
  void SetOption(u8 n) { m_nOption = n; }
  std::uintptr_t nGetMot(int i) const { return m_tabMot[i]; }
  void SetMot(int i, std::uintptr_t n) { m_tabMot[i] = n; }
  // IAppelant: an error object in word 1 receives the exceptions.
  bool vbTraiteException() override { return m_tabMot[kMOT_EXCEPTION] != 0; }
  void vSignaleException(CXError* pclErreur) override {
    auto* pclCible = reinterpret_cast<CXError*>(m_tabMot[kMOT_EXCEPTION]);
    if (pclCible != nullptr && pclErreur != nullptr && pclCible != pclErreur) pclCible->Copy(*pclErreur);
  }

  // Clears the option byte and the eight words.
  void Vide() {
    m_nOption = 0;
    for (std::uintptr_t& n : m_tabMot) n = 0;
  }

 private:
  u8 m_nOption = 0;
  std::uintptr_t m_tabMot[kNB_MOT] = {};
};

}  // namespace vj
