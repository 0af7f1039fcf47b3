// The process-wide gateways to two components outside the system: the
// object gateway of the user-interface component (component 1, object 18
// "ObjGate") and the interface of component 62 (object 19 "Ozvk", IOzvk.h),
// both asked of the library shop, started on first need and stopped with a
// count; and the interfaces of a user-interface object derived from its
// control object.
//
// Starting the object gateway: only for products 0, 6 and 20 or with option
// bit 0 of the module's global options; the gateway must accept this module
// (else user message 28117) and be at least version "15.00Aa" (else 28567),
// both at error level 3 with the module and library names, the executable's
// and library's paths, the version required and this module's version. A
// start that fails is not counted, so the next call tries again.
//
// The counts and pointers are process-wide without a lock: starts and ends
// happen on the thread that runs the user-interface component.
#pragma once

#include "include/IOBJGate.h"

namespace vj {

struct HINSTANCE__;
class CXError;
class IChampTable;
class IColonneDeTable;
class IFenCommun;
class ILibShop;
class IObjetAPCode;

inline constexpr int kCOMPOSANTE_IHM = 1;
inline constexpr int kOBJET_OBJGATE = 18;
inline constexpr int kCOMPOSANTE_OZVK = 62;
inline constexpr int kOBJET_OZVK = 19;
inline constexpr wchar_t kVERSION_OBJGATE_MINIMALE[] = L"15.00Aa";
inline constexpr int kGENRE_TABLE_CHAMP = 19;
inline constexpr int kGENRE_ZONE_REPETEE_ATTRIBUTS = 30;

extern IOBJGate* gpIOBJGate;
extern int gnNbInitOBJGate;
extern HINSTANCE__* ghDllObj;

bool OBJ_bInit(ILibShop* piShop, CXError* pclErreur);
void OBJ_Term();
bool OBJ_bPCodeAvailable(ID_OBJET nId, eID_FEN_TRAITEMENT eEvenement);

bool bEstObjetOBJ(IObjetAPCode* pi);
// These take no reference and give none; null when a step gives none.
IFenCommun* _pIGetFenCommun_NOREF(IObjetAPCode* pi);
IChampTable* _pIGetChampTable_NOREF(IObjetAPCode* pi);
IColonneDeTable* _pIGetColonneDeTable_NOREF(IObjetAPCode* pi);
bool _bEstZoneRepeteeOBJ(IObjetAPCode* pi);

}  // namespace vj
