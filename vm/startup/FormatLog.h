// The stored layout of the execution log ("vlog") and audit ("vaudit")
// files: one home for their constants, frames and records.
//
// File:
//   typed file header (CVJFile), type 0x110003 (log) or 0x110002 (audit),
//   format 0; then frames in queue order:
//     u16 L       length of the record (a record never exceeds 65,535 bytes:
//                 the builders cut their variable parts to fit, and the
//                 writer refuses a longer one rather than wrap the field)
//     L bytes     the record
//     extra       for a record that carries one, its bytes (the record
//                 states their length)
// Record: u8 kind, u8 version, a plain header of the kind's own, then the
// body, which is enciphered in place with the system's scrambler
// (CCryptHomeMade) before queueing: global records with the holder's key,
// context records with their context's.
//
// Field encodings (little-endian):
//   PX    u16 byte count (at most 65,535) and the text in Windows-1252
//   TIME  u64 milliseconds since 1970-01-01 (system clock)
//   LID   u16 log identifier of an execution context
//   THR   u16 thread number
//   LOC   a code location's binary form (CLocalisation)
//
// Records written here (version; plain header; body):
//   1  launch       4; u16 4, u16 1; PX exe path, PX command line, PX
//                   application name, LID, KEY (32 hex characters), TIME,
//                   u64 1000, u64 date-time (u32 date, u32 milliseconds)
//   2  component    0; -; PX name, LID, KEY, TIME
//   4  thread start 2; THR parent; THR, PX name, PX internal code name, PX
//                   code label, TIME
//   3  call         4; LID, THR; u8 sub-kind, then
//                   1 function called: u32 number, TIME, u8 component, u16
//                     function, u8 syntax, u16 caller's line, u16 + block
//                   2 function returned: u32 number, u64 duration, u16 +
//                     returned value
//                   (a block that would not fit the record is cut to fit)
//   5  thread end   2; THR; TIME
//   7, 10, 11, 12 element  4; LID, THR; u32 instance, PX full name, u32
//                   parent project type, TIME, u8 reason, u32 message, u32
//                   parent's log identifier
//   8  element end  4; LID, THR; u32 instance, TIME
//   9  end of run   0; -; TIME
//   13 event        4; LID, THR; u8 sub-kind, event block (u32 length of the
//                   block, u32 1, TIME, LOC), then: 1 comment PX, 2
//                   assertion PX, 3 warning: error block, 4 error: error
//                   block and u32 1, 5 exception: error block and u32 code,
//                   10 debug dump: u32 extra length, 11 memory dump and 12
//                   end of a memory difference: u32 coded length C (the
//                   extra is 7 + C bytes) and u64 bytes declared
//   error block     u32 length (whole block), u32 2, u32 N, N bytes of the
//                   error serialised and coded by a serialisation buffer; a
//                   block that would not fit the record is written with
//                   N = 0
//   15 treatment    2; LID; u64 identifier, u32 number, PX element, PX
//                   treatment, u32 debug value, u32 type, u32 element value
// Both files are plain data to anyone holding a build (the scrambler is not
// a cipher) and may hold the command line and, with "+P", every argument
// and result: they are created readable and writable by their owner only
// (mode 0600).
#pragma once

#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CCryptHomeMade;
class CGenBuffer;
class CKLBIN;
class CLocalisation;
class CXError;

namespace formatlog {

constexpr u32 kTYPE_FICHIER_LOG = 0x110003;
constexpr u32 kTYPE_FICHIER_AUDIT = 0x110002;
constexpr int kGENRE_LOG = 1;
constexpr int kGENRE_AUDIT = 2;

constexpr int kTAILLE_ANNEAU = 2000;           // slots of the ring; at most 1999 wait
constexpr u32 kLONGUEUR_MAX = 65535;           // a record, a PX text
constexpr u32 kTAILLE_LONGUEUR_TRAME = 2;      // the u16 in front of a record
constexpr unsigned kMODE_FICHIER = 0600;       // owner only

// Kinds and versions.
constexpr u8 kLANCEMENT = 1, kVERSION_LANCEMENT = 4;
constexpr u8 kCOMPOSANT = 2, kVERSION_COMPOSANT = 0;
constexpr u8 kAPPEL = 3, kVERSION_APPEL = 4;
constexpr u8 kDEBUT_THREAD = 4, kVERSION_THREAD = 2;
constexpr u8 kFIN_THREAD = 5;
constexpr u8 kFIN = 9, kVERSION_FIN = 0;
constexpr u8 kEVENEMENT = 13, kVERSION_EVENEMENT = 4;
constexpr u8 kTRAITEMENT = 15, kVERSION_TRAITEMENT = 2;
// Sub-kinds of events.
constexpr u8 kEVT_COMMENTAIRE = 1;
constexpr u8 kEVT_ASSERTION = 2;
constexpr u32 kBLOC_EVENEMENT = 1;
constexpr u16 kLIGNE_INCONNUE = 65535;
constexpr u64 kUNITES_PAR_SECONDE = 1000;

// TIME now.
u64 qwMaintenant();
// Appends a PX field: the text in Windows-1252, cut to nMax bytes (at most
// 65,535).
void AjoutePX(CGenBuffer& clBuffer, const wchar_t* pszTexte, u32 nMax = kLONGUEUR_MAX);

// A finished record: its bytes, the body (from nDebutCorps) enciphered with
// the key given (none: left plain).
void Termine(CGenBuffer& clBuffer, u32 nDebutCorps, CCryptHomeMade* pclCle, CKLBIN& clRecord);

// Builders; each gives the record with its body enciphered by pclCle.
void Lancement(CKLBIN& clRecord, CCryptHomeMade* pclCle, const wchar_t* pszExe, const wchar_t* pszLigne,
               const wchar_t* pszApplication, u16 nLID, const char* pszCle32, u64 qwTemps, u64 qwDateHeure);
void Composant(CKLBIN& clRecord, CCryptHomeMade* pclCle, const wchar_t* pszNom, u16 nLID, const char* pszCle32,
               u64 qwTemps);
void DebutThread(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nParent, u16 nThread, const wchar_t* pszNom,
                 const wchar_t* pszNomInterne, const wchar_t* pszLibelle, u64 qwTemps);
void FinThread(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nThread, u64 qwTemps);
void Fin(CKLBIN& clRecord, CCryptHomeMade* pclCle, u64 qwTemps);
void Traitement(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u64 qwId, u32 nNumero, const wchar_t* pszElement,
                const wchar_t* pszTraitement, u32 nValeurDebug, u32 nType, u32 nValeurElement);
// Call records of sub-kinds 1 and 2.
constexpr u8 kAPPEL_FONCTION = 1;
constexpr u8 kRETOUR_FONCTION = 2;
void AppelFonction(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u32 nNumero, u64 qwDebut,
                   u8 nComposante, u16 nFonction, u8 nSyntaxe, u16 nLigne, const CKLBIN& clParametres);
void RetourFonction(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u32 nNumero, u64 qwDuree,
                    const CKLBIN& clRetour);
// Call records of treatments: a call within one context (3), a call of
// another context written in the caller's (4) then in the callee's (5), a
// return within one context (6), a return from another context written in
// the callee's (8) then in the caller's (7). The fields common to 3, 4 and
// 5 from the treatment identifier on:
//   u64 treatment identifier, u32 treatment number, TIME of the start,
//   u16 caller's line (65535 unknown), u16 length + parameter block,
//   u32 instance number of the current element (0 none), u8 status byte of
//   the calling machine.
constexpr u8 kAPPEL_TRAITEMENT = 3;
constexpr u8 kAPPEL_TRAITEMENT_CONTEXTE = 4;
constexpr u8 kAPPEL_TRAITEMENT_APPELE = 5;
constexpr u8 kRETOUR_TRAITEMENT = 6;
constexpr u8 kRETOUR_TRAITEMENT_CONTEXTE = 7;
constexpr u8 kRETOUR_TRAITEMENT_APPELE = 8;
struct STAppelTraitement {
  u64 qwIdTraitement = 0;
  u32 nNumeroTraitement = 0;
  u64 qwDebut = 0;
  u16 nLigne = kLIGNE_INCONNUE;
  const CKLBIN* pclParametres = nullptr;  // none: an empty block
  u32 nInstance = 0;
  u8 nStatut = 0;
};
// Sub-kind 3 (nNumero: the call number).
void AppelTraitement(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u32 nNumero,
                     const STAppelTraitement& st);
// Sub-kind 4: the caller's and the callee's call numbers and the callee's
// context.
void AppelTraitementContexte(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u32 nNumeroAppelant,
                             u32 nNumeroAppele, u16 nLIDAppele, const STAppelTraitement& st);
// Sub-kind 5, in the callee's context: the callee's then the caller's
// numbers.
void AppelTraitementAppele(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u32 nNumeroAppele,
                           u32 nNumeroAppelant, const STAppelTraitement& st);
// Sub-kind 6: u32 call number, u64 duration in ms, u16 length + value.
void RetourTraitement(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u32 nNumero, u64 qwDuree,
                      const CKLBIN& clRetour);
// Sub-kinds 7 and 8: u32 the writer's own call number, u32 the other's,
// u64 duration in ms, u16 length + value.
void RetourTraitementContexte(CKLBIN& clRecord, CCryptHomeMade* pclCle, u8 nSousType, u16 nLID, u16 nThread,
                              u32 nNumero, u32 nNumeroAutre, u64 qwDuree, const CKLBIN& clRetour);
// An event of sub-kind 1 (comment) or 2 (assertion) with its text.
void EvenementTexte(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u8 nSousType, u64 qwTemps,
                    const CLocalisation* pclLocalisation, const wchar_t* pszTexte);

// Element records (kinds 7, 10, 11, 12) and the element end.
constexpr u8 kELEMENT = 7, kFIN_ELEMENT = 8, kVERSION_ELEMENT = 4;
void Element(CKLBIN& clRecord, CCryptHomeMade* pclCle, u8 nGenre, u16 nLID, u16 nThread, u32 nInstance,
             const wchar_t* pszNom, u32 nTypeParent, u64 qwTemps, u8 nRaison, u32 nMessage, u32 nLIDParent);
void FinElement(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u32 nInstance, u64 qwTemps);
// Events carrying an error (sub-kinds 3 warning, 4 error, 5 exception; the
// code is written for 5 only, 1 for 4).
constexpr u8 kEVT_WARNING = 3, kEVT_ERREUR = 4, kEVT_EXCEPTION = 5;
constexpr u32 kBLOC_ERREUR = 2;
void EvenementErreur(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u8 nSousType, u64 qwTemps,
                     const CLocalisation* pclLocalisation, const CXError& clErreur, u32 nCode);
// Appends the error block; N = 0 when the block would take more than nMax
// bytes (with nReste bytes still to come after it).
void AjouteErreur(CGenBuffer& clBuffer, const CXError& clErreur, u32 nMax, u32 nReste = 0);
// Dump events (sub-kinds 10, 11, 12); the extra follows the record.
constexpr u8 kEVT_DUMP = 10, kEVT_MEMOIRE = 11, kEVT_DIFFERENCE_MEMOIRE = 12;
void EvenementDump(CKLBIN& clRecord, CCryptHomeMade* pclCle, u16 nLID, u16 nThread, u8 nSousType, u64 qwTemps,
                   const CLocalisation* pclLocalisation, u32 nLongueur, u64 qwOctetsDeclares);

// One frame read back from a file's bytes after the header; false when the
// bytes left do not hold a whole frame (the frame's extra is not split
// off: extras are read by the record that states their length).
bool bLitTrame(const std::vector<u8>& tab, std::size_t& nPosition, std::vector<u8>& tabRecord);

}  // namespace formatlog
}  // namespace vj
