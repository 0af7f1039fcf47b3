// Typing and checks of the base node: engine and language result types,
// sizes, digits, key type, constancy, collators and the verification of a
// tree against the data model.
#include <algorithm>

#include "db/items/CInfoType.h"
#include "include/IQBUtil.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/parser/TypeAgrege.h"
#include "sql/parser/TypesQB.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/any/LiaisonVM.h"

namespace vj {

namespace {

// The machine's result type of an operation (0 while it is not bound).
u16 TypeOperationMachine(eOPEXPRESSION eOp, u16 t1, u16 t2) {
  // A null function pointer covers two cases at once: an operator without a machine routine, and a
  // routine not bound yet. Both give 0, which callers read as "no type".
  PFN_wOperationEx pfn = nullptr;
  switch (eOp) {
    case op::kPLUS: pfn = gstLiaisonCalcul.pfnAjouteType; break;
    // Unary minus shares subtraction's routine; callers pass the operand's type on both sides, as
    // for t - t.
    case op::kMOINS: case op::kMOINS_UNAIRE: pfn = gstLiaisonCalcul.pfnSoustraitType; break;
    case op::kMULTIPLIE: pfn = gstLiaisonCalcul.pfnMultiplieType; break;
    case op::kDIVISE: pfn = gstLiaisonCalcul.pfnDiviseType; break;
    default: break;
  }
  return pfn != nullptr ? pfn(t1, t2, 0) : 0;
}

// The language type of an engine type from the item-type table; 0 for 0.
u16 TypeKLDeQB(u32 e) {
  if (e == 0) return 0;
  const CInfoType* pst = nullptr;
  // A failed lookup also gives 0, so an unknown type and no type look the same to callers.
  return TYPERUB_bGetType(e, &pst) && pst != nullptr ? pst->wTypeKL : 0;
}

// Relies on the enumeration keeping the comparison operators contiguous from kEGAL to kBETWEEN; an
// operator inserted between them becomes a comparison for bVerifie and __bVerifieCast too.
bool bEstComparaison(eOPEXPRESSION e) { return e >= op::kEGAL && e <= op::kBETWEEN; }

// The integer engine types, signed and unsigned, of 1 to 8 bytes.
bool bEntierQB(u32 e) {
  switch (e) {
    case 3: case 4: case 5: case 8: case 9: case 24: case 25: case 26: case 27: case 36: case 38: return true;
    default: return false;
  }
}

// The number engine types: the integers, the reals, currency, decimals.
bool bNombreQB(u32 e) { return bEntierQB(e) || e == 6 || e == 7 || e == 13 || e == 17 || e == 41; }

}  // namespace

// Special pairs are settled first, then both types go through the language types to the machine's
// routine and the answer is converted back to an engine type. A result of 0 means that the
// operation has no type.
u32 COpExpression::__eGetTypeQBOperation(u32 e1, u32 e2) const {
  if (m_eOp == op::kPLUS) {
    // The order of these tests is the precedence for an addition: 30 wins over 40, 40 over 29, and
    // each over the types that give 2. So 10 + 40 gives 40, while 10 + 3 gives 2.
    if (e1 == 30 || e2 == 30) return 30;
    if (e1 == 40 || e2 == 40) return 40;
    if (e1 == 29 || e2 == 29) return 29;
    if (e1 == 10 || e1 == 11 || e1 == 14 || e2 == 10 || e2 == 11 || e2 == 14) return 2;
  }
  // A real with a decimal is computed as reals (s_ReelAvecReel): the
  // 8-byte real, not a decimal of the default digits.
  const auto bReel = [](u32 e) { return e == 6 || e == 7 || e == 13; };
  if ((bReel(e1) && e2 == 41) || (e1 == 41 && bReel(e2))) return 7;
  const u16 w = TypeOperationMachine(m_eOp, TypeKLDeQB(e1), TypeKLDeQB(e2));
  const u32 e = w != 0 ? CGetType::klGetQBTypeFromKLType(w) : 0;
  // With an operand whose type is dynamic, a missing answer is no error: an addition is assumed to
  // give 2 and the other operators 17, so that the node still has a type.
  if (e == 0 && vbTypeDynamique()) return m_eOp == op::kPLUS ? 2 : 17;
  return e;
}

// Computes the type bottom-up from the operands and keeps it in m_eTypeQB.
u32 COpExpression::eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) {
  // 0 doubles as "not computed yet", so an untyped node is worked out again at each call. Once a
  // type is stored, this method returns it even if an operand has changed since.
  if (m_eTypeQB != 0) return m_eTypeQB;
  u32 e = 0;
  if (m_pclOp1 == nullptr && m_pclOp2 == nullptr) {
    // Without operands, the user-name operators are the ones typed here; other leaves stay at 0.
    e = m_eOp >= op::kSYSTEM_USER && m_eOp <= op::kCURRENT_USER ? 40 : 0;
  } else {
    switch (m_eOp) {
      case op::kXOR: case 9: case 10: case 11: case 12: case 13: case 14: case 19: case 21: case 22: case 23:
      case 24: case 25: case 26: case 32: case 33:
        e = 37;
        break;
      case op::kPLUS: case op::kMOINS: case op::kMULTIPLIE: case op::kDIVISE: {
        const u32 e1 = m_pclOp1 != nullptr ? m_pclOp1->eGetTypeQB(pclCorrecteur, piCommande, piAcces) : 0;
        const u32 e2 = m_pclOp2 != nullptr ? m_pclOp2->eGetTypeQB(pclCorrecteur, piCommande, piAcces) : 0;
        e = __eGetTypeQBOperation(e1, e2);
        break;
      }
      case op::kPLUS_UNAIRE: case op::kMOINS_UNAIRE: case op::kNVL: case op::kISNULL: case op::kIFNULL: {
        e = m_pclOp1 != nullptr ? m_pclOp1->eGetTypeQB(pclCorrecteur, piCommande, piAcces) : 0;
        // The second operand counts for the NVL family alone. The test relies on kNVL, kISNULL and
        // kIFNULL coming after both unary operators in the enumeration.
        const u32 e2 = m_eOp >= op::kNVL && m_pclOp2 != nullptr
                           ? m_pclOp2->eGetTypeQB(pclCorrecteur, piCommande, piAcces)
                           : 0;
        // An untyped first operand, such as a NULL literal may be, leaves the choice to the
        // second. Two different types that are not both numbers keep the first one's.
        if (e == 0) {
          e = e2;
        } else if (e2 != e && bNombreQB(e) && bNombreQB(e2)) {
          // Either number gives the value: the type holds both, as
          // COALESCE's does (1 byte and 8 bytes give 8 bytes).
          const u32 eCommun = e < kNB_TYPES_QB && e2 < kNB_TYPES_QB ? eGetAggregatedType(e, e2) : 0;
          // The aggregation is asked for types below kNB_TYPES_QB alone; when it has no common
          // type, the first operand's stays.
          if (eCommun != 0) e = eCommun;
        }
        if (m_eOp == op::kMOINS_UNAIRE && bEntierQB(e)) {
          // The negation of an integer is the machine's subtraction's: the
          // least value of its own width (or any unsigned one) has no
          // opposite there.
          const u32 eDifference = __eGetTypeQBOperation(e, e);
          if (eDifference != 0) e = eDifference;
        }
        // The result takes the plain counterpart of these two types: NVL over two operands of type
        // 38 gives 5. The digit counts do not change, since _GetIntegerAndDecimalPart treats 24
        // like 25 and 38 like 5.
        if (e == 24) e = 25;
        if (e == 38) e = 5;
        break;
      }
      default:
        break;
    }
  }
  m_eTypeQB = e;
  return e;
}

// The language-type counterpart of eGetTypeQB. It keeps no result, so each call walks the operands
// again.
u16 COpExpression::vwGetKLType(CCorrecteurSql* pclCorrecteur) {
  const eOPEXPRESSION e = m_eOp;
  // Tested before the operand checks, so these operators give 19 even when the node has no
  // operands.
  if ((e >= 42 && e <= 46) || (e >= 50 && e <= 57) || (e >= 75 && e <= 96) || e == 108 || (e >= 118 && e <= 130) ||
      (e >= 143 && e <= 148))
    return 19;
  if (m_pclOp1 == nullptr && m_pclOp2 == nullptr) {
    if (e >= op::kSYSTEM_USER && e <= op::kCURRENT_USER) return 16;
    // COUNT may come without an operand, as in COUNT(*), and is still an integer count; the same 8
    // is returned below when it has one.
    return e == op::kCOUNT ? 8 : 50;
  }
  const auto Type1 = [&] { return m_pclOp1 != nullptr ? m_pclOp1->vwGetKLType(pclCorrecteur) : u16{0}; };
  const auto Type2 = [&] { return m_pclOp2 != nullptr ? m_pclOp2->vwGetKLType(pclCorrecteur) : u16{0}; };
  switch (e) {
    case op::kPLUS: case op::kMOINS: case op::kMULTIPLIE: case op::kDIVISE: {
      const u16 t1 = Type1();
      const u16 t2 = Type2();
      // A real with a decimal: reals (s_ReelAvecReel).
      if (((t1 == 11 || t1 == 12) && t2 == 13) || (t1 == 13 && (t2 == 11 || t2 == 12))) return 12;
      // Gives 0 when the machine's routine is not bound, unlike the 50 returned for operators that
      // are not handled here.
      return TypeOperationMachine(e, t1, t2);
    }
    case op::kMOINS_UNAIRE: {
      const u16 t = Type1();
      return TypeOperationMachine(e, t, t);
    }
    case 1: case 6: case 7: case 8: case 28: case 29: case 30:
      // The result has the first operand's type; a second operand, if present, has no say.
      return Type1();
    case 9: case 10: case 11: case 12: case 13: case 14: case 19: case 21: case 22: case 23: case 24: case 25:
    case 26: case 32: case 33: case 133: case 156:
      return 1;
    case 27: case 137: case 138: case 139: case 140: case 141: case 142:
      return 12;
    case op::kCOUNT:
      return 8;
    case 136: {
      const u16 t = Type1();
      // Types 16 and 110 both come out as 16, and any other operand type, 0 included, gives 19.
      return t == 16 || t == 110 ? 16 : 19;
    }
    default:
      return 50;
  }
}

// Gives the language type in which two engine types are compared. With one type unknown, the other
// decides alone; with both unknown the result is 0.
u16 COpExpression::swMergeKLTypeForComp(u32 e1, u32 e2) {
  if (e1 == 0) return TypeKLDeQB(e2);
  if (e2 == 0) return TypeKLDeQB(e1);
  // These pairs must be caught before the final line, which would otherwise ask the machine for
  // the type of their sum. Both orders of 14 and 34 are listed because a comparison may be written
  // either way.
  if ((e1 == 14 && e2 == 34) || (e1 == 34 && e2 == 14)) return 26;
  if (e1 == 42 && e2 == 42) return 135;
  if (e1 == 43 && e2 == 43) return 136;
  // A real with a decimal compares as reals, as it is computed
  // (s_ReelAvecReel): 1e170 is no decimal.
  const auto bReel = [](u32 e) { return e == 6 || e == 7 || e == 13; };
  if ((bReel(e1) && e2 == 41) || (e1 == 41 && bReel(e2))) return 12;
  // The type of an addition serves as the common type of the two sides, whatever the comparison
  // operator is.
  return TypeOperationMachine(op::kPLUS, TypeKLDeQB(e1), TypeKLDeQB(e2));
}

u16 COpExpression::wGetTypeCle() const {
  const u16 w1 = m_pclOp1 != nullptr ? m_pclOp1->wGetTypeCle() : 0;
  const u16 w2 = m_pclOp2 != nullptr ? m_pclOp2->wGetTypeCle() : 0;
  IQBUtil* pi = CSQLManager::s_piGetQBUtil();
  // Without the engine's utility object the key types are merged bit by bit; a missing operand
  // counts as 0 and adds nothing.
  return pi != nullptr ? pi->wMergeKeyType(w1, w2) : static_cast<u16>(w1 | w2);
}

// Gives the size in bytes of the node's value. For the types with variable content, the size is
// built from the operands', and bTerminateur tells whether room for the final zero is added.
long COpExpression::nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                       IDataAccessSqlOp* piAcces, signed char bTerminateur) const {
  // The const is dropped because eGetTypeQB stores the type it computes in the node.
  auto* pclThis = const_cast<COpExpression*>(this);
  const u32 t = pclThis->eGetTypeQB(pclCorrecteur, piCommande, piAcces);
  if (t == 0) return 0;
  const bool bMinMax = m_eOp == op::kMIN || m_eOp == op::kMAX;
  // The least or greatest value is one of the operand's own, so its size is the operand's. The
  // terminator is asked for here whatever bTerminateur says.
  if (bMinMax && (t == 2 || t == 10 || t == 11 || t == 14 || t == 23 || t == 29))
    return m_pclOp1 != nullptr ? m_pclOp1->nGetTaillePhysique(pclCorrecteur, piCommande, piAcces, 1) : 0;
  long s = 0;
  const bool bContenu = bMinMax ? (t == 28 || t == 39) : (t == 2 || t == 28 || t == 39);
  if (bContenu) {
    for (const COpExpression* pcl : {m_pclOp1, m_pclOp2}) {
      if (pcl == nullptr) continue;
      if (m_eOp == op::kPLUS) {
        const u32 eOperande = const_cast<COpExpression*>(pcl)->eGetTypeQB(pclCorrecteur, piCommande, piAcces);
        // Operands of a concatenation are measured without terminator and after conversion to the
        // result type, so that one terminator is added at the end. Converted sizes of 10 and 20
        // give 30, then 31 for type 2 or 32 for type 39 when a terminator is wanted.
        s += nGetSizeAfterConversion(
            t, eOperande, static_cast<unsigned>(pcl->nGetTaillePhysique(pclCorrecteur, piCommande, piAcces, 0)), 0);
      } else {
        // Other operators add up the operands' sizes, each with its terminator, rather than
        // choosing one of them.
        s += pcl->nGetTaillePhysique(pclCorrecteur, piCommande, piAcces, 1);
      }
    }
  }
  IQBUtil* pi = CSQLManager::s_piGetQBUtil();
  if (pi == nullptr) {
    const CInfoType* pst = nullptr;
    // Without the engine's utility object, the fixed size of the item-type table is returned and
    // the content size added up above is not used.
    return TYPERUB_bGetType(t, &pst) && pst != nullptr ? pst->nTaille : 0;
  }
  // Type 39 takes 2 bytes for its terminator and type 2 takes 1. Both return here, before the
  // 16-bit limit below, so long contents keep their full size.
  if (t == 39) return s + (bTerminateur ? 2 : 0);
  if (t == 2) return s + (bTerminateur ? 1 : 0);
  // The engine takes a 16-bit size: a larger content keeps the largest
  // rather than wrapping to a small one.
  return pi->nQB6PhysicalItemSize(t, static_cast<u16>(std::min<long>(s, 0xFFFF)), 38);
}

// 3, 5, 10 and 20 digits are what 255, 65535, 4294967295 and 18446744073709551615 need. Types not
// listed, 0 included, take 32 and 6, which fill the 38 digits that a decimal can hold.
void COpExpression::_GetIntegerAndDecimalPart(u32 eType, int* pnEntiere, int* pnDecimale) {
  switch (eType) {
    case 3: case 9: *pnEntiere = 5; *pnDecimale = 0; break;
    case 4: case 36: *pnEntiere = 3; *pnDecimale = 0; break;
    case 5: case 26: case 38: *pnEntiere = 10; *pnDecimale = 0; break;
    case 24: case 25: case 27: *pnEntiere = 20; *pnDecimale = 0; break;
    case 17: *pnEntiere = 23; *pnDecimale = 6; break;
    default: *pnEntiere = 32; *pnDecimale = 6; break;
  }
}

void COpExpression::InitializeIntegerAndDecimalPart(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                                    IDataAccessSqlOp* piAcces) {
  const u32 t = eGetTypeQB(pclCorrecteur, piCommande, piAcces);
  // Type 41 alone takes its digits from the operands; every other type has fixed counts.
  if (t != 41) {
    _GetIntegerAndDecimalPart(t, &m_nPartieEntiere, &m_nPartieDecimale);
    return;
  }
  int nEntiere = 0;
  int nDecimale = 0;
  if (m_pclOp1 != nullptr) {
    // The operand must be initialized before its two fields are read, since the call is what fills
    // them.
    m_pclOp1->InitializeIntegerAndDecimalPart(pclCorrecteur, piCommande, piAcces);
    nEntiere = m_pclOp1->m_nPartieEntiere;
    nDecimale = m_pclOp1->m_nPartieDecimale;
  }
  if (m_pclOp2 != nullptr) {
    m_pclOp2->InitializeIntegerAndDecimalPart(pclCorrecteur, piCommande, piAcces);
    // Each part keeps the wider operand's count, whatever the operator: 10 and 2 digits with 8 and
    // 4 digits give 10 and 4.
    nEntiere = std::max(nEntiere, m_pclOp2->m_nPartieEntiere);
    nDecimale = std::max(nDecimale, m_pclOp2->m_nPartieDecimale);
  }
  // Past 38 digits in all, the integer part is kept and the decimals give way: 30 and 12 become 30
  // and 8.
  if (nEntiere + nDecimale >= 39) nDecimale = 38 - nEntiere;
  // An average takes all the digits left as decimals, since the division may add some: an operand
  // of 10 and 2 gives 10 and 28.
  if (m_eOp == op::kAVG) nDecimale = 38 - nEntiere;
  nDecimale = std::max(nDecimale, 0);  // an integer part past 38 digits leaves no decimals
  m_nPartieEntiere = nEntiere;
  m_nPartieDecimale = nDecimale;
}

// Tells whether the type can be known at run time alone. The answer comes up from the operands;
// this base version says no for a node without any.
bool COpExpression::vbTypeDynamique() const {
  if (m_pclOp1 == nullptr && m_pclOp2 == nullptr) return false;
  if (m_eOp > 30) return false;
  switch (m_eOp) {
    case 1: case 3: case 6: case 7: case 8: case 28: case 29: case 30:
      // These operators take their type from the first operand, so a dynamic second one does not
      // count.
      return m_pclOp1 != nullptr && m_pclOp1->vbTypeDynamique();
    case 0: case 2: case 4: case 5:
      // For these binary operators one dynamic side is enough to leave the result open.
      return (m_pclOp1 != nullptr && m_pclOp1->vbTypeDynamique()) ||
             (m_pclOp2 != nullptr && m_pclOp2->vbTypeDynamique());
    default:
      return false;
  }
}

bool COpExpression::vbOpDeterministic() const { return !(m_eOp >= op::kSYSTEM_USER && m_eOp <= op::kCURRENT_USER); }

bool COpExpression::vbConstant(signed char bNomUtilisateurConstant) const {
  // The caller decides whether the user's name counts as a constant. This must come before the
  // next test, which would reject these operators whatever the flag.
  if (m_eOp >= op::kSYSTEM_USER && m_eOp <= op::kCURRENT_USER) return bNomUtilisateurConstant != 0;
  if (!vbOpDeterministic()) return false;
  unsigned int n = 0;
  // The loop relies on vpclGetOperande moving n on to the next operand and returning null after
  // the last. A node without operands is therefore constant.
  while (const COpExpression* pcl = vpclGetOperande(n)) {
    if (!pcl->vbConstant(bNomUtilisateurConstant)) return false;
  }
  return true;
}

// Unlike vbConstant, there is no flag to accept the user-name operators: one of them anywhere
// below makes the whole expression non-deterministic.
bool COpExpression::bDeterministic() const {
  if (!vbOpDeterministic()) return false;
  unsigned int n = 0;
  while (const COpExpression* pcl = vpclGetOperande(n)) {
    if (!pcl->bDeterministic()) return false;
  }
  return true;
}

bool COpExpression::vbPrecise() const {
  // Reads the stored type without computing it, so eGetTypeQB must have run first; until then the
  // field is 0 and this node's own type rules nothing out.
  if (m_eTypeQB == 6 || m_eTypeQB == 7) return false;
  unsigned int n = 0;
  while (const COpExpression* pcl = vpclGetOperande(n)) {
    if (!pcl->vbPrecise()) return false;
  }
  return true;
}

// Looks for the node's own collator first, then the statement's global one. Having neither is
// raised as an error, because text cannot be compared without a collator.
ILocale* COpExpression::xpiGetCollatorWithError() {
  ILocale* pi = xpiGetCollator();
  if (pi == nullptr && m_piCommande != nullptr) pi = m_piCommande->piGetGlobalCollator();
  if (pi == nullptr) xThrowErrorSQL(10, 7, ERRSQL_UNICODE);
  return pi;
}

// ---- Verification.

bool COpExpression::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  const bool bComparaison = bEstComparaison(m_eOp);
  // The context is the type expected from what is being checked. A comparison leaves the one it
  // received in place for its first operand; other operators clear it.
  if (!bComparaison) pclCorrecteur->RAZContexte();
  u32 eType1 = 0;
  if (m_pclOp1 != nullptr) {
    // An operand is not a root. The flag is cleared before the slot is checked because
    // s_bVerifieSlot copies it to a replacement.
    m_pclOp1->m_byFlagsA &= static_cast<u8>(~kA_RACINE);
    if (!s_bVerifieSlot(&m_pclOp1, pclCorrecteur, bFlag)) return false;
    // m_pclOp1 is read again after the check, which may have put another node in its place.
    eType1 = m_pclOp1->eGetTypeQB(pclCorrecteur, m_piCommande, nullptr);
    pclCorrecteur->SetContexte(eType1);
  }
  // In a comparison, the second operand is checked with the first one's type as context, so in A =
  // 'x' the literal is checked knowing the type of A. A dynamic first operand gives no reliable
  // type, so the context is cleared.
  if (!bComparaison || (m_pclOp1 != nullptr && m_pclOp1->vbTypeDynamique())) pclCorrecteur->RAZContexte();
  if (m_pclOp2 != nullptr) {
    m_pclOp2->m_byFlagsA &= static_cast<u8>(~kA_RACINE);
    if (!s_bVerifieSlot(&m_pclOp2, pclCorrecteur, bFlag)) return false;
    pclCorrecteur->SetContexte(eType1);
  }
  // Comes after both operands are checked, since the cast of a literal depends on the resolved
  // type of the other side.
  if (!__bVerifieCast(pclCorrecteur)) return false;
  // An operand may learn tables while it is checked (a correlated
  // sub-query reads the enclosing statement's).
  AjouteTable(m_pclOp1);
  AjouteTable(m_pclOp2);
  // These operators are accepted without a result type.
  const bool bSansControle = (m_eOp >= 59 && m_eOp <= 74) || (m_eOp >= 110 && m_eOp <= 116) || m_eOp == 134 ||
                             m_eOp == 170;
  if (!bSansControle && eGetTypeQB(pclCorrecteur, m_piCommande, nullptr) == 0 && !vbTypeDynamique()) {
    // When the server runs the statement and the client check is not requested, an untyped
    // operation is let through instead of being refused here.
    const bool bServeur = m_piCommande != nullptr && m_piCommande->vbExecuteOnQuillbaseServer() &&
                          (pclCorrecteur->byGetOptions() & CCorrecteurSql::kOPTION_VERIFIE_CLIENT) == 0;
    // Only the four arithmetic operators are refused for lack of a type; any other untyped node
    // passes.
    if (!bServeur && (m_eOp == op::kPLUS || m_eOp == op::kMOINS || m_eOp == op::kMULTIPLIE || m_eOp == op::kDIVISE)) {
      const std::wstring s1 =
          TYPERUB_csGetNomTypeFromQBType(m_pclOp1 != nullptr ? m_pclOp1->eGetTypeQB(pclCorrecteur, m_piCommande, nullptr) : 0);
      const std::wstring s2 =
          TYPERUB_csGetNomTypeFromQBType(m_pclOp2 != nullptr ? m_pclOp2->eGetTypeQB(pclCorrecteur, m_piCommande, nullptr) : 0);
      // The two names are held in local strings so that their text stays valid during this call.
      pclCorrecteur->pclGetErreur()->bLeveErreur(55, m_clTokenExpression.stGetPosition(), s_pszTexte(m_eOp),
                                                 s1.c_str(), s2.c_str());
      return false;
    }
  }
  if (pclCorrecteur->pclGetErreur()->bTraiteWarning()) __CheckWarning(pclCorrecteur);
  return true;
}

// Checks the node in a slot and lets it substitute another for itself. The slot's address is
// passed so that the parent sees the new node at once.
bool COpExpression::s_bVerifieSlot(COpExpression** ppclSlot, CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  COpExpression* pcl = *ppclSlot;
  if (pcl == nullptr) return true;
  if (!pcl->bVerifie(pclCorrecteur, bFlag)) return false;
  COpExpression* pclRemplacant = nullptr;
  // Asked only once the node has passed its own check, so a replacement is built from resolved
  // operands.
  if (!pcl->vbApresLiaison(pclCorrecteur, bFlag, &pclRemplacant)) return false;
  if (pclRemplacant == nullptr) return true;
  // The replacement takes the slot's place: a root stays a root.
  const u8 byRacine = pcl->m_byFlagsA & kA_RACINE;
  // The flag is read from the old node before its release, which may destroy it. The other flags
  // of the replacement are kept.
  pclRemplacant->m_byFlagsA = static_cast<u8>((pclRemplacant->m_byFlagsA & ~kA_RACINE) | byRacine);
  *ppclSlot = pclRemplacant;
  // The slot gives up its reference to the old node. None is added for the new one here, so it
  // must arrive with the reference that the slot will hold.
  pcl->dwRelease();
  return true;
}

// Converts a literal compared with a value of type 42 or 43 to that value's enumeration or
// combination. Anything else is accepted unchanged, and a failed cast fails the whole check.
bool COpExpression::__bVerifieCast(CCorrecteurSql* pclCorrecteur) {
  if (m_pclOp1 == nullptr || m_pclOp2 == nullptr || !bEstComparaison(m_eOp)) return true;
  COpLitteral* pclLitteral = nullptr;
  COpExpression* e = nullptr;
  // The EXISTS node shares the literal's kind: only a literal's class counts.
  if (m_pclOp1->m_eOp == op::kLITTERAL && COpLitteral::s_pclDe(m_pclOp1) != nullptr) {
    // With literals on both sides, the first is the candidate and the second gives the type.
    pclLitteral = static_cast<COpLitteral*>(m_pclOp1);
    e = m_pclOp2;
  } else if (m_pclOp2->m_eOp == op::kLITTERAL && COpLitteral::s_pclDe(m_pclOp2) != nullptr) {
    pclLitteral = static_cast<COpLitteral*>(m_pclOp2);
    e = m_pclOp1;
  } else {
    return true;
  }
  const u32 eType = e->eGetTypeQB(pclCorrecteur, m_piCommande, nullptr);
  if (eType != 42 && eType != 43) return true;
  if (e->__bEstColonne() && (pclCorrecteur->byGetOptions() & CCorrecteurSql::kOPTION_HAVING_SELECT) == 0) {
    // Both sides are marked together, so the column and the literal agree on how the value is
    // represented. Under the HAVING option neither is marked, though the cast below is still made.
    e->m_byFlagsA |= kA_VALEUR_ENUMEREE;
    pclLitteral->m_byFlagsA |= kA_VALEUR_ENUMEREE;
  }
  if (eType == 43) return pclLitteral->bCastToCombinaison(pclCorrecteur, e->piGetCombinaisonVM(m_piCommande, nullptr));
  return pclLitteral->bCastToEnumeration(pclCorrecteur, e->piGetEnumerationVM(m_piCommande, nullptr));
}

void COpExpression::__CheckWarning(CCorrecteurSql* pclCorrecteur) {
  switch (m_eOp) {
    case 9: case 10: case 11: case 12: case 13: case 14: case 19: case 21: break;
    default: return;
  }
  // The warning is about two columns compared directly; an expression around either one ends the
  // test.
  if (m_pclOp1 == nullptr || m_pclOp2 == nullptr || !m_pclOp1->__bEstColonne() || !m_pclOp2->__bEstColonne()) return;
  if (!bIsQBTypeTexte(m_pclOp1->eGetTypeQB(pclCorrecteur, m_piCommande, nullptr)) ||
      !bIsQBTypeTexte(m_pclOp2->eGetTypeQB(pclCorrecteur, m_piCommande, nullptr)))
    return;
  const u16 k1 = m_pclOp1->vwGetTypeCleColonne(pclCorrecteur);
  const u16 k2 = m_pclOp2->vwGetTypeCleColonne(pclCorrecteur);
  // Both key types must have a high byte of at least 16 and differ in bits 0x80 or 0x20 of the low
  // byte. So 0x1020 against 0x1000 warns, while 0x1001 against 0x1000 does not.
  if ((k1 >> 8) >= 16 && (k2 >> 8) >= 16 && ((k1 ^ k2) & 0xA0) != 0) {
    pclCorrecteur->pclGetErreur()->AjouteWarning(ERRSQL_AVERT_EXPRESSION, m_clTokenExpression.stGetPosition(),
                                                 m_pclOp1->vpszGetNomComplet(), m_pclOp2->vpszGetNomComplet());
  }
}

// Replaces the operands that match an entry of the SELECT list by columns named after that entry,
// so that HAVING reads the grouped rows instead of computing the expression again.
void COpExpression::xRemplaceExpressionAgregatHaving() {
  for (COpExpression** ppcl : {&m_pclOp1, &m_pclOp2}) {
    COpExpression* pcl = *ppcl;
    if (pcl == nullptr) continue;
    // -1 stands for "not selected", and also for a node without a statement; m_piCommande is used
    // below only when an index was found.
    const int n = m_piCommande != nullptr ? m_piCommande->vnGetNumColonneSELECT(pcl) : -1;
    const CInfoSelect* pclEntree = n >= 0 ? m_piCommande->vpclGetInfoSelect(n) : nullptr;
    const wchar_t* pszAlias = pclEntree != nullptr ? m_piCommande->vpszGetNomAlias(n) : nullptr;
    if (pcl->eGetOperateur() == op::kCOLONNE) {
      // A selected column is read in the grouped rows under its entry's
      // name: only one renamed by an alias is replaced.
      const CColonne* pclColonne = static_cast<const COpColonne*>(pcl)->pclGetColonne();
      // For SELECT A AS B, column A becomes a column B. Without an alias, or with one that matches
      // the column's name, the existing node already reads the right value.
      if (pszAlias == nullptr || *pszAlias == 0 || pclColonne == nullptr ||
          bMemeNomLogique(pszAlias, pclColonne->pszGetNomColonne()))
        continue;
    } else if (pclEntree == nullptr) {
      // Not selected as a whole, but a part may be: in SUM(X) + 1, SUM(X) can still match. A
      // replaced operand is not searched further.
      pcl->xRemplaceExpressionAgregatHaving();
      continue;
    }
    auto* pclColonne = new COpColonne(new CColonne(pszAlias != nullptr ? pszAlias : L""), m_piCommande);
    // Type and digits come from the SELECT entry, as the new column stands for a computed value
    // and bears just a name.
    pclColonne->m_eTypeQB = static_cast<u32>(pclEntree->eGetTypeQB());
    pclColonne->SetParties(pclEntree->vnGetIntegerPart(), pclEntree->vnGetDecimalPart());
    // The old expression's token is passed on so that errors still point to its place in the text.
    pclColonne->SetTokenExpression(&pcl->m_clTokenExpression);
    pclColonne->dwAddRef();
    *ppcl = pclColonne;
    // Released last, because the token above is still read from the old node.
    pcl->dwRelease();
  }
}

// A node that is itself in the SELECT list is accepted with everything under it; otherwise each
// operand must pass. This base version accepts a node without operands.
bool COpExpression::vbVerifieHaving(CCorrecteurSql* pclCorrecteur) {
  if ((pclCorrecteur->byGetOptions() & (CCorrecteurSql::kOPTION_HAVING_SELECT | CCorrecteurSql::kOPTION_HAVING_SELECT2)) !=
          0 &&
      m_piCommande != nullptr && m_piCommande->vnGetNumColonneSELECT(this) != -1)
    return true;
  unsigned int n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) {
    if (!(*ppcl)->vbVerifieHaving(pclCorrecteur)) return false;
  }
  return true;
}

}  // namespace vj
