#include "tests/support/assembleur/EnregistrementClasse.h"

#include "util/buffers/CVJBufferMark.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CTypeCommun.h"

namespace vj::asm_ {

namespace {

class CEcrivain {
 public:
  CEcrivain(CVJBufferMark& b, u16 v) : m_b(b), V(v) {}

  unsigned int nOuvre(bool bToujours = false) {
    return bToujours || V >= 82 ? CVJBufferMark::s_dwWriteBeginMark(&m_b) : ~0u;
  }
  void Ferme(unsigned int n) {
    if (n != ~0u) CVJBufferMark::s_WriteEndMark(&m_b, n);
  }
  void Chaine(const std::wstring& s) { m_b.SetString(s.c_str()); }
  void Attributs(bool bSection = false, const std::vector<u32>& tabAutres = {}) {
    if (V < 90) return;
    CListeAttributCommun cl;
    if (bSection) cl.AjouteAttributBooleen(static_cast<IAttributExtension::ETypeAttribut>(36));
    for (u32 n : tabAutres) cl.AjouteAttributBooleen(static_cast<IAttributExtension::ETypeAttribut>(n));
    cl.Serialise(m_b);
  }
  void Type(u16 w, u32 nExtra = 0) { CTypeCommun(w, nExtra).SerialiseTypeElement(m_b, 0, nullptr, nullptr); }
  // A class-typed member's type element: the word, then the class's name.
  void TypeClasse(u16 w, const std::wstring& sClasse) {
    m_b << w;
    m_b.SaveString(sClasse.c_str(), CVJBuffer::MTS_UTF8_MARQUE, 1252);
  }
  void Mots(std::initializer_list<u32> l, bool bMarque) {
    const unsigned int n = bMarque ? nOuvre(true) : ~0u;
    for (u32 x : l) m_b << x;
    Ferme(n);
  }

  void Plateformes(const u32* S, const u32* B) {
    if (V <= 90) {
      Mots({S[1], S[0], 0, S[3], B[1], B[0], 0, B[3]}, false);
      if (V >= 86) Mots({S[6], B[6]}, false);
      return;
    }
    for (const u32* T : {S, B}) {
      if (V <= 92) {
        Mots({T[1], T[0], 0, T[3], T[6], T[7]}, true);
      } else if (V <= 94) {
        Mots({0, T[1], T[3], 0, 0, 0, T[6], T[7]}, true);
      } else {
        Mots({T[0], T[1], T[3], 0, 0, 0, T[6], T[7]}, true);
      }
    }
  }

  void Proprietes(const STClasse& st) {
    m_b << u16{0xA7C1} << static_cast<u16>(st.tabPropriete.size());
    for (const STProprieteClasse& p : st.tabPropriete) {
      const unsigned int n = nOuvre(true);
      Chaine(p.sNom);
      m_b << p.nIdCode;
      Type(p.wType);
      m_b << p.nLecture << p.nEcriture << p.nFlags;
      Attributs();
      Ferme(n);
    }
  }

  void Classe(const STClasse& st) {
    m_b << st.wMagicRecord << V;
    if (V >= 82) m_b << st.nCompat;
    const unsigned int nExterne = V >= 89 ? nOuvre(true) : ~0u;
    m_b << u64{0};
    // Header.
    m_b << st.wMagicEntete;
    unsigned int n = nOuvre();
    Chaine(st.sNom);
    m_b << st.nIdCode << u16{0} << u32{0};
    if (V >= 85) Plateformes(st.anTaille, st.anBase);
    if (V == 88) Proprietes(st);
    Attributs();
    Ferme(n);
    // Inheritance.
    m_b << u16{0xA3C1} << static_cast<u16>(st.tabBase.size());
    for (const auto& [sNom, nAcces] : st.tabBase) {
      n = nOuvre();
      Chaine(sNom);
      m_b << nAcces;
      Ferme(n);
    }
    // Members.
    m_b << u16{0xA4C1} << static_cast<u16>(st.tabMembre.size());
    for (const STMembreClasse& m : st.tabMembre) {
      n = nOuvre();
      const u32* O = m.anOffset;
      Chaine(m.sNom);
      if (V < 91) m_b << O[1];
      m_b << m.nAcces;
      if (!m.sClasse.empty() && (m.wType == 37 || m.wType == 0x1025)) {
        TypeClasse(m.wType, m.sClasse);
      } else {
        Type(m.wType, m.nExtra);
      }
      if (V < 91) {
        if (V >= 83) m_b << O[0];
        if (V >= 84) m_b << O[3] << u32{0};
        if (V >= 86) m_b << O[6];
      } else if (V <= 92) {
        Mots({O[1], O[0], O[3], 0, O[6], O[7]}, true);
      } else {
        Mots({V >= 95 ? O[0] : 0, O[1], V >= 96 ? static_cast<u32>(m.nSection) : 0, O[3], 0, 0, O[6], O[7]}, true);
      }
      Attributs(m.bAttributSection, m.tabAttributs);
      Ferme(n);
    }
    // Methods.
    m_b << u16{0xA6C1} << static_cast<u16>(st.tabMethode.size());
    for (const STMethodeClasse& m : st.tabMethode) {
      n = nOuvre();
      Chaine(m.sNom);
      m_b << m.nIdCode << m.nGenre << m.nAcces;
      Attributs();
      if (V >= 92) {
        m_b << static_cast<u32>(m.tabSurcharge.size());
        for (const auto& [nId, nGenre] : m.tabSurcharge) {
          const unsigned int k = nOuvre(true);
          m_b << nId << nGenre;
          Ferme(k);
        }
      }
      Ferme(n);
    }
    // Constants.
    m_b << u16{0xA5C1} << static_cast<u16>(st.tabConstante.size());
    for (const STConstanteClasse& c : st.tabConstante) {
      n = nOuvre();
      Chaine(c.sNom);
      m_b << c.nAcces;
      c.clValeur.Serialise(m_b);
      Ferme(n);
    }
    if (V == 87 || V >= 89) Proprietes(st);
    Ferme(nExterne);
    m_b << st.wFin;
  }

 private:
  CVJBufferMark& m_b;
  u16 V;
};

}  // namespace

void EcritClasse(CVJBufferMark& b, const STClasse& st, u16 nVersion) { CEcrivain(b, nVersion).Classe(st); }

}  // namespace vj::asm_
