#include "vm/Source/CPlanLeger.h"

#include <cstring>
#include <vector>

#include "vm/Source/CVM.h"
#include "vm/Source/TabInst.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/FormatCode.h"
#include "vm/types/CAttributCommun.h"

namespace vj {

namespace {

// What an opcode is to the road, by the handler in force at its entry.
enum eGENRE : u8 {
  GENRE_AUCUN,
  GENRE_PUSHINT,
  GENRE_PUSHVOID,
  GENRE_PUSHLOCALE,
  GENRE_STOLOCALE,
  GENRE_ADDI4,
  GENRE_SUBI4,
  GENRE_ADD,
  GENRE_SUB,
  GENRE_SII4,
  GENRE_SI,
  GENRE_SAUT,
  GENRE_RETOUR,
  GENRE_APPEL,
  GENRE_MULI4,
  GENRE_MUL,
  GENRE_MODULOI4,
  GENRE_COMPARE,
  GENRE_ETBOOL,
  GENRE_OUBOOL,
  GENRE_NONBOOL,
  GENRE_SIBOOL,
  GENRE_SINONBOOL,
  GENRE_THIS,
  GENRE_MEMBRE,
};

struct STGenreHandler {
  PFNINST pfn;
  u8 eGenre;
  u8 eRelation;
};

const STGenreHandler gtabGenreHandler[] = {
    {&AppelleInstruction<&CVM::Inst_PushInt>, GENRE_PUSHINT, 0},
    {&AppelleInstruction<&CVM::Inst_PushVoid>, GENRE_PUSHVOID, 0},
    {&AppelleInstruction<&CVM::Inst_PushVarLocI4>, GENRE_PUSHLOCALE, 0},
    {&AppelleInstruction<&CVM::Inst_PushVarLoc>, GENRE_PUSHLOCALE, 0},
    {&AppelleInstruction<&CVM::Inst_StoVarLoc>, GENRE_STOLOCALE, 0},
    {&AppelleInstruction<&CVM::Inst_AddI4>, GENRE_ADDI4, 0},
    {&AppelleInstruction<&CVM::Inst_SubI4>, GENRE_SUBI4, 0},
    {&AppelleInstruction<&CVM::Inst_Add>, GENRE_ADD, 0},
    {&AppelleInstruction<&CVM::Inst_Sub>, GENRE_SUB, 0},
    {&AppelleInstruction<&CVM::Inst_EquI4_If>, GENRE_SII4, CPlanLeger::REL_EGAL},
    {&AppelleInstruction<&CVM::Inst_NequI4_If>, GENRE_SII4, CPlanLeger::REL_DIFFERENT},
    {&AppelleInstruction<&CVM::Inst_BelowI4_If>, GENRE_SII4, CPlanLeger::REL_INFERIEUR},
    {&AppelleInstruction<&CVM::Inst_AequI4_If>, GENRE_SII4, CPlanLeger::REL_SUPERIEUR_EGAL},
    {&AppelleInstruction<&CVM::Inst_AboveI4_If>, GENRE_SII4, CPlanLeger::REL_SUPERIEUR},
    {&AppelleInstruction<&CVM::Inst_BequI4_If>, GENRE_SII4, CPlanLeger::REL_INFERIEUR_EGAL},
    {&AppelleInstruction<&CVM::Inst_Equ_If>, GENRE_SI, CPlanLeger::REL_EGAL},
    {&AppelleInstruction<&CVM::Inst_Nequ_If>, GENRE_SI, CPlanLeger::REL_DIFFERENT},
    {&AppelleInstruction<&CVM::Inst_Below_If>, GENRE_SI, CPlanLeger::REL_INFERIEUR},
    {&AppelleInstruction<&CVM::Inst_Aequ_If>, GENRE_SI, CPlanLeger::REL_SUPERIEUR_EGAL},
    {&AppelleInstruction<&CVM::Inst_Above_If>, GENRE_SI, CPlanLeger::REL_SUPERIEUR},
    {&AppelleInstruction<&CVM::Inst_Bequ_If>, GENRE_SI, CPlanLeger::REL_INFERIEUR_EGAL},
    {&AppelleInstruction<&CVM::Inst_Jump>, GENRE_SAUT, 0},
    {&AppelleInstruction<&CVM::Inst_Return>, GENRE_RETOUR, 0},
    {&AppelleInstruction<&CVM::Inst_AppelProcInterne>, GENRE_APPEL, 0},
    {&AppelleInstruction<&CVM::Inst_MulI4>, GENRE_MULI4, 0},
    {&AppelleInstruction<&CVM::Inst_Mul>, GENRE_MUL, 0},
    {&AppelleInstruction<&CVM::Inst_ModuloI4>, GENRE_MODULOI4, 0},
    {&AppelleInstruction<&CVM::Inst_EquI4>, GENRE_COMPARE, CPlanLeger::REL_EGAL},
    {&AppelleInstruction<&CVM::Inst_NequI4>, GENRE_COMPARE, CPlanLeger::REL_DIFFERENT},
    {&AppelleInstruction<&CVM::Inst_BelowI4>, GENRE_COMPARE, CPlanLeger::REL_INFERIEUR},
    {&AppelleInstruction<&CVM::Inst_AequI4>, GENRE_COMPARE, CPlanLeger::REL_SUPERIEUR_EGAL},
    {&AppelleInstruction<&CVM::Inst_AboveI4>, GENRE_COMPARE, CPlanLeger::REL_SUPERIEUR},
    {&AppelleInstruction<&CVM::Inst_BequI4>, GENRE_COMPARE, CPlanLeger::REL_INFERIEUR_EGAL},
    {&AppelleInstruction<&CVM::Inst_Equ>, GENRE_COMPARE, CPlanLeger::REL_EGAL},
    {&AppelleInstruction<&CVM::Inst_Nequ>, GENRE_COMPARE, CPlanLeger::REL_DIFFERENT},
    {&AppelleInstruction<&CVM::Inst_Below>, GENRE_COMPARE, CPlanLeger::REL_INFERIEUR},
    {&AppelleInstruction<&CVM::Inst_Aequ>, GENRE_COMPARE, CPlanLeger::REL_SUPERIEUR_EGAL},
    {&AppelleInstruction<&CVM::Inst_Above>, GENRE_COMPARE, CPlanLeger::REL_SUPERIEUR},
    {&AppelleInstruction<&CVM::Inst_Bequ>, GENRE_COMPARE, CPlanLeger::REL_INFERIEUR_EGAL},
    {&AppelleInstruction<&CVM::Inst_AndBOOL>, GENRE_ETBOOL, 0},
    {&AppelleInstruction<&CVM::Inst_OrBOOL>, GENRE_OUBOOL, 0},
    {&AppelleInstruction<&CVM::Inst_NotBOOL>, GENRE_NONBOOL, 0},
    {&AppelleInstruction<&CVM::Inst_IfBool>, GENRE_SIBOOL, 0},
    {&AppelleInstruction<&CVM::Inst_IfNotBool>, GENRE_SINONBOOL, 0},
    {&AppelleInstruction<&CVM::Inst_POOPushThis>, GENRE_THIS, 0},
    {&AppelleInstruction<&CVM::Inst_PushMembreGeneriqueInstanceStd>, GENRE_MEMBRE, 0},
};

// The operand bytes after the opcode of each kind.
std::size_t nTailleOperande(u8 eGenre) {
  switch (eGenre) {
    case GENRE_PUSHINT: return 4;
    case GENRE_PUSHLOCALE:
    case GENRE_STOLOCALE: return 2;
    case GENRE_SII4:
    case GENRE_SI:
    case GENRE_SIBOOL:
    case GENRE_SINONBOOL:
    case GENRE_SAUT: return 4;
    case GENRE_APPEL: return 6;
    default: return 0;
  }
}

template <typename T>
T LitOctets(const u8* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A slot's kind in the verifier's pass: an integer, a boolean, or the
// empty return slot a call will fill.
enum eCASE : u8 { CASE_ENTIER, CASE_VIDE, CASE_BOOLEEN };

bool bSaut(u8 eOp) {
  return eOp == CPlanLeger::OP_SII4 || eOp == CPlanLeger::OP_SI || eOp == CPlanLeger::OP_SAUT ||
         eOp == CPlanLeger::OP_SIBOOL || eOp == CPlanLeger::OP_SINONBOOL;
}

}  // namespace

std::unique_ptr<CPlanLeger> CPlanLeger::s_pclDecide(const CCodeTraitement& clTraitement, const EntreeInst* pTab,
                                                     u32 nGenres) {
  std::unique_ptr<CPlanLeger> pcl(new CPlanLeger());
  pcl->m_nGenres = nGenres;
  pcl->m_bEligible = pTab != nullptr && pcl->__bDecode(clTraitement, pTab);
  if (!pcl->m_bEligible) pcl->m_tabOp.reset();
  return pcl;
}

bool CPlanLeger::__bDecode(const CCodeTraitement& clTraitement, const EntreeInst* pTab) {
  // 1. The treatment: its own parameters exactly, nothing a run must set
  // up or watch besides them.
  if ((clTraitement.nGetFlags() & CCodeTraitement::kFLAG_COMPILE_EXECUTION) != 0 || clTraitement.bSectionCritique() ||
      clTraitement.nGetOffsetErreur() != 0 || clTraitement.nGetOffsetException() != 0 ||
      clTraitement.nGetNbParamMin() != clTraitement.nGetNbParamMax() || clTraitement.nGetNbLocaleSection() != 0 ||
      (clTraitement.byGetFlagsTraitement() & formatcode::kFLAG_PARAMETRES_EN_PLUS) != 0) {
    return false;
  }
  const int P = clTraitement.nGetNbParamMax();
  const int L = clTraitement.nGetNbLocale();
  if (L > kNB_LOCALE_MAX || P > L) return false;
  for (int i = 0; i < L; ++i) {
    const CDescVariable& cl = clTraitement.clGetLocale(i);
    if (cl.m_pszNom == nullptr || (cl.m_wType != 8 && cl.m_wType != 9) || (cl.m_pclAttributs != nullptr && !cl.m_pclAttributs->bVide()) ||
        (cl.m_dwFlags & (CDescVariable::kFLAG_REFERENCE | CDescVariable::kFLAG_SPECIAL)) != 0 ||
        cl.m_clType.pGetExtra() != nullptr) {
      return false;
    }
    // Parameter p is local p: the call's slot p is the local's value.
    if (cl.bParametre() ? cl.m_wParametre != i : i < P) return false;
    if (cl.m_wType == 9) m_nMasqueI8 |= 1u << i;
  }
  m_nNbParametre = P;
  m_nNbLocale = L;

  // 2. The code, decoded in one pass: each instruction the road's, its
  // operands inside the code.
  const u8* const pbyCode = clTraitement.pbyGetCode();
  const std::size_t nTaille = clTraitement.nGetTailleCode();
  if (pbyCode == nullptr || nTaille == 0) return false;
  std::vector<STOp> tabOp;
  // The operation that begins at each offset (-1: none).
  std::vector<i32> tabDebut(nTaille + 1, -1);
  std::vector<u32> tabSaut;  // the code offsets jumped to, by operation
  for (std::size_t n = 0; n < nTaille;) {
    const PFNINST pfn = pTab[pbyCode[n]].load(std::memory_order_relaxed);
    const STGenreHandler* pst = nullptr;
    for (const STGenreHandler& st : gtabGenreHandler) {
      if (st.pfn == pfn) {
        pst = &st;
        break;
      }
    }
    if (pst == nullptr) return false;
    // (The frame's instance goes with the member read that follows it, as
    // one operation: its standard name's cell and the name's.)
    const std::size_t nOperande =
        pst->eGenre == GENRE_THIS ? 1 + 2 * clTraitement.nTailleCellule() : nTailleOperande(pst->eGenre);
    if (nOperande > nTaille - n - 1) return false;
    const u8* p = pbyCode + n + 1;
    STOp st;
    st.nOffset = static_cast<u32>(n);
    st.eRelation = pst->eRelation;
    u32 nSaut = 0;
    switch (pst->eGenre) {
      case GENRE_PUSHINT: st.eOp = OP_PUSHINT; st.n = LitOctets<i32>(p); break;
      case GENRE_PUSHVOID: st.eOp = OP_PUSHVOID; break;
      case GENRE_PUSHLOCALE:
      case GENRE_STOLOCALE:
        st.eOp = pst->eGenre == GENRE_PUSHLOCALE ? OP_PUSHLOCALE : OP_STOLOCALE;
        st.nLocale = LitOctets<u16>(p);
        if (st.nLocale >= L) return false;
        // (A parameter's slot belongs to the call block, which the general
        // road may have to take again as it stands.)
        if (st.eOp == OP_STOLOCALE && st.nLocale < P) return false;
        // (An I8 local pushed by the I4 form is pushed as it is.)
        if (bLocaleI8(st.nLocale)) st.eOp = st.eOp == OP_PUSHLOCALE ? OP_PUSHLOCALE8 : OP_STOLOCALE8;
        break;
      case GENRE_ADDI4: st.eOp = OP_ADDI4; break;
      case GENRE_SUBI4: st.eOp = OP_SUBI4; break;
      case GENRE_ADD: st.eOp = OP_ADD; break;
      case GENRE_SUB: st.eOp = OP_SUB; break;
      case GENRE_MULI4: st.eOp = OP_MULI4; break;
      case GENRE_MUL: st.eOp = OP_MUL; break;
      case GENRE_MODULOI4: st.eOp = OP_MODULOI4; break;
      case GENRE_COMPARE: st.eOp = OP_COMPARE; break;
      case GENRE_ETBOOL: st.eOp = OP_ETBOOL; break;
      case GENRE_OUBOOL: st.eOp = OP_OUBOOL; break;
      case GENRE_NONBOOL: st.eOp = OP_NONBOOL; break;
      case GENRE_SII4:
      case GENRE_SI:
      case GENRE_SIBOOL:
      case GENRE_SINONBOOL:
      case GENRE_SAUT: {
        st.eOp = pst->eGenre == GENRE_SII4      ? OP_SII4
                 : pst->eGenre == GENRE_SI      ? OP_SI
                 : pst->eGenre == GENRE_SIBOOL  ? OP_SIBOOL
                 : pst->eGenre == GENRE_SAUT    ? OP_SAUT
                                                : OP_SINONBOOL;
        const i32 nDecalage = LitOctets<i32>(p);
        const i64 nCible = static_cast<i64>(n) + 1 + 4 + nDecalage;
        // Either way inside the code, onto an instruction (below): a jump
        // back is a loop, whose taken jumps count the budget and look at
        // the run flag.
        if (nCible < 0 || nCible >= static_cast<i64>(nTaille)) return false;
        nSaut = static_cast<u32>(nCible);
        break;
      }
      case GENRE_THIS:
        if (pTab[*p].load(std::memory_order_relaxed) != &AppelleInstruction<&CVM::Inst_PushMembreGeneriqueInstanceStd>) {
          return false;
        }
        st.eOp = OP_PUSHMEMBRE;
        st.n = static_cast<i32>(n + 2 + clTraitement.nTailleCellule());
        break;
      case GENRE_RETOUR: st.eOp = OP_RETOUR; break;
      case GENRE_APPEL: {
        st.eOp = OP_APPEL;
        // The running treatment itself (-1) or an internal procedure by its
        // number, its value kept, with its count pushed just before (that
        // push no jump's target, below): the running treatment's own, or
        // one the callee's plan checks at the call.
        st.n = static_cast<i16>(LitOctets<u16>(p));
        if (st.n < -1 || LitOctets<u32>(p + 2) != CVM::kAPPEL_EXPRESSION) return false;
        if (tabOp.empty() || tabOp.back().eOp != OP_PUSHINT || tabOp.back().n < 0 ||
            tabOp.back().n > kNB_LOCALE_MAX || (st.n == -1 && tabOp.back().n != P)) {
          return false;
        }
        st.nLocale = static_cast<u16>(tabOp.back().n);
        break;
      }
      default: return false;
    }
    tabDebut[n] = static_cast<i32>(tabOp.size());
    tabOp.push_back(st);
    tabSaut.push_back(nSaut);
    n += 1 + nOperande;
  }
  if (tabOp.back().eOp != OP_RETOUR) return false;
  // (A callee of a light frame has no instance of its own to read: code
  // that reads members and calls a procedure would give its call up at
  // every run.)
  bool bAppelle = false;
  for (const STOp& st : tabOp) {
    m_bLitMembres = m_bLitMembres || st.eOp == OP_PUSHMEMBRE;
    bAppelle = bAppelle || st.eOp == OP_APPEL;
  }
  if (m_bLitMembres && bAppelle) return false;
  const std::size_t nNbOp = tabOp.size();
  std::vector<bool> tabCible(nNbOp, false);
  for (std::size_t i = 0; i < nNbOp; ++i) {
    if (!bSaut(tabOp[i].eOp)) continue;
    const i32 k = tabDebut[tabSaut[i]];
    if (k < 0) return false;
    tabOp[i].nCible = static_cast<u32>(k);
    tabOp[i].n = k - static_cast<i32>(i);
    tabCible[static_cast<std::size_t>(k)] = true;
  }
  for (std::size_t i = 0; i < nNbOp; ++i) {
    if (tabOp[i].eOp == OP_APPEL && tabCible[i - 1]) return false;
    if (tabOp[i].eOp == OP_APPEL && tabCible[i]) return false;
  }

  // 3. The stack's shape at each operation, from the call block's top:
  // the same by every way in, each operation given what it takes.
  std::vector<std::vector<u8>> tabForme(nNbOp);
  std::vector<bool> tabConnue(nNbOp, false);
  tabConnue[0] = true;
  int nMax = 0;
  for (std::size_t i = 0; i < nNbOp; ++i) {
    if (!tabConnue[i]) return false;  // (code no way reaches)
    std::vector<u8> f = tabForme[i];
    const STOp& st = tabOp[i];
    auto Cases = [&](std::size_t k, u8 eCase) {
      if (f.size() < k) return false;
      for (std::size_t j = f.size() - k; j < f.size(); ++j) {
        if (f[j] != eCase) return false;
      }
      return true;
    };
    auto Entiers = [&](std::size_t k) { return Cases(k, CASE_ENTIER); };
    bool bSuite = true;
    switch (st.eOp) {
      case OP_PUSHINT:
      case OP_PUSHLOCALE:
      case OP_PUSHLOCALE8:
      case OP_PUSHMEMBRE: f.push_back(CASE_ENTIER); break;
      case OP_PUSHVOID: f.push_back(CASE_VIDE); break;
      case OP_STOLOCALE:
      case OP_STOLOCALE8:
        if (!Entiers(1)) return false;
        f.pop_back();
        break;
      case OP_ADDI4:
      case OP_SUBI4:
      case OP_ADD:
      case OP_SUB:
      case OP_MULI4:
      case OP_MUL:
      case OP_MODULOI4:
        if (!Entiers(2)) return false;
        f.pop_back();
        break;
      case OP_COMPARE:
        if (!Entiers(2)) return false;
        f.pop_back();
        f.back() = CASE_BOOLEEN;
        break;
      case OP_ETBOOL:
      case OP_OUBOOL:
        if (!Cases(2, CASE_BOOLEEN)) return false;
        f.pop_back();
        break;
      case OP_NONBOOL:
        if (!Cases(1, CASE_BOOLEEN)) return false;
        break;
      case OP_SII4:
      case OP_SI:
      case OP_SIBOOL:
      case OP_SINONBOOL:
      case OP_SAUT: {
        if (st.eOp == OP_SII4 || st.eOp == OP_SI) {
          if (!Entiers(2)) return false;
          f.resize(f.size() - 2);
        } else if (st.eOp != OP_SAUT) {
          if (!Cases(1, CASE_BOOLEEN)) return false;
          f.pop_back();
        }
        const std::size_t k = st.nCible;
        if (tabConnue[k] && tabForme[k] != f) return false;
        tabForme[k] = f;
        tabConnue[k] = true;
        bSuite = st.eOp != OP_SAUT;
        break;
      }
      case OP_RETOUR:
        if (!Entiers(1)) return false;
        bSuite = false;
        break;
      case OP_APPEL: {
        const std::size_t k = static_cast<std::size_t>(st.nLocale) + 1;
        if (!Entiers(k) || f.size() < k + 1 || f[f.size() - k - 1] != CASE_VIDE) return false;
        f.resize(f.size() - k - 1);
        f.push_back(CASE_ENTIER);
        break;
      }
      default: return false;
    }
    if (static_cast<int>(f.size()) > nMax) nMax = static_cast<int>(f.size());
    if (nMax > kPROFONDEUR_MAX) return false;
    if (bSuite) {
      if (i + 1 >= nNbOp) return false;
      if (tabConnue[i + 1] && tabForme[i + 1] != f) return false;
      tabForme[i + 1] = std::move(f);
      tabConnue[i + 1] = true;
    }
  }
  // (The shapes before each operation: the largest after one, or before
  // the first, which is empty.)
  m_nProfondeurMax = nMax;
  m_tabOp = std::make_unique<STOp[]>(nNbOp);
  for (std::size_t i = 0; i < nNbOp; ++i) m_tabOp[i] = tabOp[i];
  return true;
}

}  // namespace vj
