// CInfoProchainAppel: the information that components leave on a machine
// for the next call it makes (its option byte and eight words: the calling
// object, the child window, the engine context and the rest; the execution
// of code blocks gives each its meaning). The machine only fills and clears
// it so far.
#pragma once

#include <cstdint>

#include "util/platform/VJTypes.h"

namespace vj {

class CInfoProchainAppel {
 public:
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
