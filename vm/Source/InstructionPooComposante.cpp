// The component object instruction: one opcode whose sub-operation byte
// chooses what compiled code does with an object of a class that a
// component implements (create it, read and write its properties, call its
// methods, reach its class's global object and its type's definition). The
// handler decodes the operands, manages the stack around the calls and
// reports; the work is the machine's services of component objects.
//
// Operands after the sub-operation, by sub-operation (u8/u16/u32/i32 little
// endian; a name is an address cell designating the full type identifier):
//   0  u16 element variable        1  u16 local variable
//   2  name                        3, 4, 8  u16 property      9  u16 accessor
//   5, 7  name (may be absent), u8 component, u16 function, u8 syntax, u32 options
//   6  read by the service: name, u32 options, u16 method, u8 syntax
//   10 none                        11 name of a type
//   12 name, i32 length n, then n bytes of attributes (only when n >= 1)
//   13 name (may be absent), u32 options, one byte skipped
//   14, 15  u16 accessor, u16 property      16, 17  the same, u32 type word
//   18 u8 syntax, u16 element variable      19 u8 syntax, u16 local variable
//   20 name, u8 syntax             21 u8 syntax
//   22 and above: code newer than this machine ("UEL = 20").
// Bit 1 of the options of method calls keeps the result slot on the stack.
#include "vm/Source/CVM.h"

#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

using namespace instruction;

namespace {

constexpr int kLIEU_POO_COMPOSANTE = 20;                 // place of the code-too-recent report
constexpr const wchar_t* kpszSOURCE_POO = L"InstructionVersion8";
constexpr int kLIGNE_POO_PILE = 2762;
constexpr u8 kSYNTAXE_AUTO = 255;                         // the constructor's syntax chosen at run time
constexpr u32 kOPTION_GARDE_RESULTAT = 0x2;

}  // namespace

bool CVM::__bServiceComposanteIndisponible() {
  RemplitIndisponible(&m_clErreur);
  return false;
}

void CVM::Inst_PooComposante() {
  CCodeExec* pclFrame = m_pclCodeExec;
  if (__bHorsLimite(m_pclSommetPile)) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
    m_clErreur.AddDebugMessagePrintf(L"%s, %d", kpszSOURCE_POO, kLIGNE_POO_PILE);
    __bSignaleErreurNiveau3();
    return;
  }
  // The count slot that tops a call block.
  auto nLitCompte = [this]() {
    int n = 0;
    CSLevel* pcl = pclGetNiveau(1);
    if (pcl != nullptr) n = pcl->Lit<i32>();
    bDepileNiveau(1);
    return n < 0 ? 0 : n;
  };
  // After a method call: the n parameters, then the result slot unless kept.
  auto Nettoie = [this](int n, u32 nOptions) {
    bDepileNiveau(n);
    if ((nOptions & kOPTION_GARDE_RESULTAT) == 0) bDepileNiveau(1);
  };
  const u8 nSousOp = nLitOctet(pclFrame);
  bool bOk = true;
  bool bNiveau3 = false;
  switch (nSousOp) {
    case 0:
    case 1:
    case 18:
    case 19: {
      const u8 nSyntaxe = nSousOp >= 18 ? nLitOctet(pclFrame) : kSYNTAXE_AUTO;
      const u16 nVariable = nLitMot(pclFrame);
      const int n = nLitCompte();
      bOk = __bObjetDINOVariable(nSousOp == 0 || nSousOp == 18, nVariable, nSyntaxe, n);
      break;
    }
    case 2:
    case 20: {
      const auto* pszClasse = static_cast<const wchar_t*>(pLitCellule(pclFrame));
      const u8 nSyntaxe = nSousOp == 20 ? nLitOctet(pclFrame) : kSYNTAXE_AUTO;
      const int n = nLitCompte();
      bOk = __ObjetDINODynamique(pszClasse, nSyntaxe, n);
      break;
    }
    case 3:
      bOk = __GetProprieteDINO(nLitMot(pclFrame));
      break;
    case 4:
      bOk = __SetProprieteDINO(nLitMot(pclFrame));
      break;
    case 5:
    case 7: {
      const auto* pszClasse = static_cast<const wchar_t*>(pLitCellule(pclFrame));
      const u8 nComposante = nLitOctet(pclFrame);
      const u16 nFonction = nLitMot(pclFrame);
      const u8 nSyntaxe = nLitOctet(pclFrame);
      const u32 nOptions = nLitDMot(pclFrame);
      const int n = nLitCompte();
      bOk = __bAppelleMethodeComposante(nSousOp == 7, pszClasse, nComposante, nFonction, nSyntaxe, n, nOptions);
      bNiveau3 = true;
      if (nSousOp == 5 || bOk) Nettoie(n, nOptions);
      break;
    }
    case 6:
      bOk = __bAppelleMethodeStatiqueDINO(nLitCompte());
      bNiveau3 = true;
      break;
    case 8:
      bOk = __FindProprieteDINO(nLitMot(pclFrame));
      break;
    case 9:
      bOk = __FindAccesseurDINO(nLitMot(pclFrame));
      break;
    case 10:
    case 21: {
      const u8 nSyntaxe = nSousOp == 21 ? nLitOctet(pclFrame) : kSYNTAXE_AUTO;
      bOk = __bObjetDINOReference(nSyntaxe);
      break;
    }
    case 11:
      bOk = __bEmpileDefinitionType(static_cast<const wchar_t*>(pLitCellule(pclFrame)));
      bNiveau3 = true;
      break;
    case 12: {
      const auto* pszClasse = static_cast<const wchar_t*>(pLitCellule(pclFrame));
      const i32 n = static_cast<i32>(nLitDMot(pclFrame));
      // The length comes from the code: its bytes must lie within the code
      // (the reader refuses them otherwise, before anything is read).
      const u8* pbyAttributs = n >= 1 ? pbyLitOctets(pclFrame, static_cast<std::size_t>(n)) : nullptr;
      bOk = __bGetObjetGlobalDINO(pszClasse, pbyAttributs, n >= 1 ? n : 0);
      bNiveau3 = true;
      break;
    }
    case 13: {
      const auto* pszClasse = static_cast<const wchar_t*>(pLitCellule(pclFrame));
      const u32 nOptions = nLitDMot(pclFrame);
      nLitOctet(pclFrame);  // not used
      const int n = nLitCompte();
      bOk = __bAppelleFoncteurComposante(pszClasse, n, nOptions);
      bNiveau3 = true;
      Nettoie(n, nOptions);
      break;
    }
    case 14:
    case 15: {
      const u16 nAccesseur = nLitMot(pclFrame);
      const u16 nPropriete = nLitMot(pclFrame);
      bOk = __EmpileProprieteElementTableau(nAccesseur, nPropriete, nSousOp == 14 ? 1 : 0);
      break;
    }
    case 16:
    case 17: {
      const u16 nAccesseur = nLitMot(pclFrame);
      const u16 nPropriete = nLitMot(pclFrame);
      const u32 nType = nLitDMot(pclFrame);
      bOk = __AffecteProprieteElementTableau(nAccesseur, nPropriete, nType, nSousOp == 16 ? 1 : 0);
      break;
    }
    default:
      __bSignaleCodeTropRecent(kLIEU_POO_COMPOSANTE);
      return;
  }
  if (bOk) return;
  if (bNiveau3) {
    __bSignaleErreurNiveau3();
  } else {
    __bErreurExecution(&m_clErreur);
  }
}

}  // namespace vj
