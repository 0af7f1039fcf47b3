// The instruction handlers of the machine, by the file that holds them. Each
// is a member of CVM without argument (CVM.h declares every one from these
// lists); the opcode tables (TabInst.h) say which opcode selects which.
//
// Each entry is X(handler, state): state C when the handler is built, A while
// it is still to be built. A handler still to be built reports the
// unavailable-instruction error (CVM::__InstructionIndisponible): code that
// reaches it stops at that statement instead of running on with a wrong
// stack. Building a handler: write its body in its file, turn its A into C.
#pragma once

// In the file that holds a list (after CVM.h): the bodies of its handlers
// still to be built, VJ_INSTRUCTIONS_...(VJ_INSTRUCTION_A_CONSTRUIRE).
#define VJ_INSTRUCTION_A_(nom) \
  void CVM::nom() { __InstructionIndisponible(#nom); }
#define VJ_INSTRUCTION_C_(nom)
#define VJ_INSTRUCTION_A_CONSTRUIRE(nom, etat) VJ_INSTRUCTION_##etat##_(nom)

// Instruction.cpp: stack and variables, jumps, loops and WITH, FOR EACH,
// members, objects, method calls, look-ups, controls and windows, strings,
// multiple values, special instructions, parameters and returns,
// comparisons, arithmetic, string and bitwise operators, sub-strings, and
// the debugger's instructions.
#define VJ_INSTRUCTIONS_INSTRUCTION(X) \
  X(Inst_Leave, A) X(Inst_FindSpecial, A) X(Inst_PushVarLocSTRW, A) \
  X(Inst_C10_ErreurCompil, A) X(Inst_DeclParam, A) X(Inst_SkipDefault, A) \
  X(Inst_Return, A) X(Inst_VReturn, A) X(Inst_InstructionSpecial, A) \
  X(Inst_NOP, A) X(Inst_PushStrW, A) X(Inst_C09_PushVal, A) \
  X(Inst_PushVarLocSTRA, A) X(Inst_C10_PushStr32, A) X(Inst_PushVoid, A) \
  X(Inst_IncVarVal, A) X(Inst_DecVarVal, A) X(Inst_C17_FindMembre_ParNom, A) \
  X(Inst_C17_FindSubElemByName, A) X(Inst_C17_FindVarFenInt, A) X(Inst_C17_PushMembreGeneriqueInstance, A) \
  X(Inst_GenericCallMeth, A) X(Inst_C17_FindMembreStatique_ParNom, A) X(Inst_Jump, A) \
  X(Inst_If, A) X(Inst_IsNull, A) X(Inst_IsNull_If, A) \
  X(Inst_FindIndirection, A) X(Inst_C16_FindVarLoc, A) X(Inst_FindVarFen, A) \
  X(Inst_FindCtrl, A) X(Inst_FindVarCol, A) X(Inst_PushStrX, A) \
  X(Inst_FindProp, A) X(Inst_FindSubElem, A) X(Inst_FindSubString, A) \
  X(Inst_PushVar, A) X(Inst_StoVar, A) X(Inst_IncVar, A) \
  X(Inst_DecVar, A) X(Inst_AddVarI4, A) X(Inst_AddVarR8, A) \
  X(Inst_And, A) X(Inst_Or, A) X(Inst_Neg, A) \
  X(Inst_Add, A) X(Inst_Sub, A) X(Inst_Mul, A) \
  X(Inst_Div, A) X(Inst_Nequ, A) X(Inst_Below, A) \
  X(Inst_Bequ, A) X(Inst_Equ, A) X(Inst_Aequ, A) \
  X(Inst_Above, A) X(Inst_Modulo, A) X(Inst_NearlyEqu, A) \
  X(Inst_Not, A) X(Inst_POOPushVar, A) X(Inst_POOPushThis, A) \
  X(Inst_BeforeCompoCall, A) X(Inst_FreeObj, A) X(Inst_FindVarLoc, A) \
  X(Inst_C10_FindMembre32, A) X(Inst_IsNotNull, A) X(Inst_IsNotNull_If, A) \
  X(Inst_Constructor, A) X(Inst_BeforeCompoCallElem, A) X(Inst_POOPushBaseClass, A) \
  X(Inst_Pop, A) X(Inst_EnumCombi, A) X(Inst_GetAdr, A) \
  X(Inst_ModuloI4, A) X(Inst_FindSubElemByNameStd, A) X(Inst_C12_FindGenericProp, A) \
  X(Inst_PushValEx, A) X(Inst_INT3, A) X(Inst_FindCtrlUnique, A) \
  X(Inst_TermVar, A) X(Inst_C11_FirstCallMethInstance_MP, A) X(Inst_FastCallMethInstance, A) \
  X(Inst_FindDirect, A) X(Inst_ExtraitMultiValeur, A) X(Inst_PushMembreGeneriqueInstanceStd, A) \
  X(Inst_C15_ConvSL1, A) X(Inst_BinOp, A) X(Inst_InitVar, A) \
  X(Inst_StoReturn, A) X(Inst_ReservePile, A) X(Inst_C11_PushMembreInstance_TD_MP, A) \
  X(Inst_DepileVersNiveau, A) X(Inst_C11_StoMembreInstance_TD_MP, A) X(Inst_PushCptLoc, A) \
  X(Inst_InitBoucle, A) X(Inst_C18_FirstCallMethInstance_MP, A) X(Inst_FindVarLib, A) \
  X(Inst_C20_PushMembreInstance_TD_MP, A) X(Inst_C20_StoMembreInstance_TD_MP, A) X(Inst_FindWinVarFen, A) \
  X(Inst_PushSubString, A) X(Inst_StoSubString, A) X(Inst_ConvSL0, A) \
  X(Inst_FindMembre_ParNomStd, A) X(Inst_C14_InitVarFen, A) X(Inst_FindVarFenIntStd, A) \
  X(Inst_C14_InitVarLoc, A) X(Inst_CompacteMultiValeur, A) X(Inst_C14_ConstrVarFen, A) \
  X(Inst_FirstCallMethInstanceStd_MP, A) X(Inst_C14_ConstrVarLoc, A) X(Inst_InitWith, A) \
  X(Inst_C14_TabVarFen, A) X(Inst_PushWith, A) X(Inst_C14_TabVarLoc, A) \
  X(Inst_FirstCallMethVirtuelle, A) X(Inst_FindGenericProp, A) X(Inst_POOOperateurIsStd, A) \
  X(Inst_C16_POOPushBaseClassThis, A) X(Inst_TermWith, A) X(Inst_C10_ForLocalRealInit, A) \
  X(Inst_C18_POOOperateurIs, A) X(Inst_ForLocalIntNext, A) X(Inst_C10_FindDirect32, A) \
  X(Inst_CompacteMultiParam, A) X(Inst_C10_PushValDirect, A) X(Inst_PushMembreInstance_TD_MP, A) \
  X(Inst_C10_FindSubElemByName32, A) X(Inst_StoMembreInstance_TD_MP, A) X(Inst_C10_FindCtrlByName32_9, A) \
  X(Inst_POOEmpileObjet, A) X(Inst_ForOut, A) X(Inst_ForLocalRealNext, A) \
  X(Inst_JumpTo, A) X(Inst_JumpOut, A) X(Inst_PushElementPourTout, A) \
  X(Inst_StoElementPourTout, A) X(Inst_FindElementPourTout, A) X(Inst_PushClePourTout, A) \
  X(Inst_PushCptPourTout, A) X(Inst_Commence, A) X(Inst_ParcoursCondition, A) \
  X(Inst_C15_POOPushClassAlone, A) X(Inst_ParcoursPremier, A) X(Inst_ParcoursSuivant, A) \
  X(Inst_InstructionBlocSur, A) X(Inst_AutreCas, A) X(Inst_SoupleEqu, A) \
  X(Inst_AddI4, A) X(Inst_SubI4, A) X(Inst_MulI4, A) \
  X(Inst_DivI4, A) X(Inst_AddR8, A) X(Inst_SubR8, A) \
  X(Inst_MulR8, A) X(Inst_DivR8, A) X(Inst_NequI4, A) \
  X(Inst_BelowI4, A) X(Inst_BequI4, A) X(Inst_EquI4, A) \
  X(Inst_AequI4, A) X(Inst_AboveI4, A) X(Inst_NequR8, A) \
  X(Inst_BelowR8, A) X(Inst_BequR8, A) X(Inst_EquR8, A) \
  X(Inst_AequR8, A) X(Inst_AboveR8, A) X(Inst_MoveVarLoc, A) \
  X(Inst_Power, A) X(Inst_IfBool, A) X(Inst_PushVarLoc, A) \
  X(Inst_StoVarLoc, A) X(Inst_IncVarLoc, A) X(Inst_DecVarLoc, A) \
  X(Inst_IfNotBool, A) X(Inst_PushVarLocI4, A) X(Inst_PushInt, A) \
  X(Inst_AndBOOL, A) X(Inst_OrBOOL, A) X(Inst_NotBOOL, A) \
  X(Inst_NequSTRAW, A) X(Inst_BelowSTRAW, A) X(Inst_BequSTRAW, A) \
  X(Inst_EquSTRAW, A) X(Inst_AequSTRAW, A) X(Inst_AboveSTRAW, A) \
  X(Inst_AddSTRAW, A) X(Inst_NearlyEquSTRAW, A) X(Inst_SoupleEquSTRAW, A) \
  X(Inst_And_If, A) X(Inst_Or_If, A) X(Inst_Not_If, A) \
  X(Inst_AndBOOL_If, A) X(Inst_OrBOOL_If, A) X(Inst_NotBOOL_If, A) \
  X(Inst_NequSTRAW_If, A) X(Inst_BelowSTRAW_If, A) X(Inst_BequSTRAW_If, A) \
  X(Inst_EquSTRAW_If, A) X(Inst_AequSTRAW_If, A) X(Inst_AboveSTRAW_If, A) \
  X(Inst_NearlyEquSTRAW_If, A) X(Inst_SoupleEquSTRAW_If, A) X(Inst_NequI4_If, A) \
  X(Inst_BelowI4_If, A) X(Inst_BequI4_If, A) X(Inst_EquI4_If, A) \
  X(Inst_AequI4_If, A) X(Inst_AboveI4_If, A) X(Inst_NequR8_If, A) \
  X(Inst_BelowR8_If, A) X(Inst_BequR8_If, A) X(Inst_EquR8_If, A) \
  X(Inst_AequR8_If, A) X(Inst_AboveR8_If, A) X(Inst_CommenceSTRAW, A) \
  X(Inst_CommenceSTRAW_If, A) X(Inst_Nequ_If, A) X(Inst_Below_If, A) \
  X(Inst_Bequ_If, A) X(Inst_Equ_If, A) X(Inst_Aequ_If, A) \
  X(Inst_Above_If, A) X(Inst_NearlyEqu_If, A) X(Inst_SoupleEqu_If, A) \
  X(Inst_Commence_If, A) X(Inst_PushVarLocR8, A) X(Inst_PushVarLocCY, A) \
  X(Inst_PushVarLocSTRX, A) X(Inst_IncVarLocI4, A) X(Inst_IncVarLocR8, A) \
  X(Inst_IncVarLocCY, A) X(Inst_DecVarLocI4, A) X(Inst_DecVarLocR8, A) \
  X(Inst_DecVarLocCY, A) X(Inst_C10_FindVarFenInt32, A) X(Inst_POOPushVarLoc, A) \
  X(Inst_PushStrA, A) X(Inst_C16_PushStr, A) X(Inst_C10_FirstCallMethInstance32, A) \
  X(Inst_C10_FastCallMethInstance32, A) X(Inst_C10_PushMembreGeneriqueInstance32, A) X(Inst_C10_GenericCallMeth32, A) \
  X(Inst_FastCallMethStatique, A) X(Inst_FirstCallMethStatique, A) X(Inst_C10_FindMembreStatique32, A) \
  X(Inst_StrOp, A) X(Inst_PushSubElem, A) X(Inst_StoSubElem, A) \
  X(Inst_POOPushSubElem, A) X(Inst_C10_PushMembreInstance_TD, A) X(Inst_C10_StoMembreInstance_TD, A) \
  X(Inst_DBGInst, A) X(Inst_StopInst, A) X(Inst_PrepareMulti, A) \
  X(Inst_C10_BeforeCompoCall32, A) X(Inst_C10_POOPushBaseClass32, A) X(Inst_ParcoursAuto, A) \
  X(Inst_C10_ForLocalIntInit, A) X(Inst_Duplique, A) X(Inst_Dans, A) \
  X(Inst_C10_FindCtrlUnique32, A) X(Inst_Swap, A) X(Inst_C10_FirstCallMethInstance_MP_32, A) \
  X(Inst_C10_PushMembreInstance_TD_MP_32, A) X(Inst_C10_StoMembreInstance_TD_MP_32, A) X(Inst_C10_BeforeCompoCallElem32, A) \
  X(InstDBGPOOFindStaMember, A) X(InstDBGPOOEmpileObjet, A) X(InstDBGPOOPushThis, A) \
  X(InstDBGPushWith, A)

// InstructionVersion7.cpp: the calls, exceptions, resources, objects and
// loops of code of version 102 and below.
#define VJ_INSTRUCTIONS_VERSION7(X) \
  X(Inst_C07_Dup, A) X(InstEx_C07_StdCall, A) X(InstEx_C07_VStdCall, A) \
  X(Inst_C07_Call, A) X(Inst_C07_VCall, A) X(Inst_C07_NewStruct, A) \
  X(Inst_C07_POOPushAncestor, A) X(Inst_C07_NewObj, A) X(Inst_C07_VExCall, A) \
  X(Inst_C07_ExCall, A) X(Inst_C07_BeginExcepLoc, A) X(Inst_C07_BeginExcepGlo, A) \
  X(Inst_C07_PropageExcep, A) X(Inst_C07_BeginExcep, A) X(Inst_C07_EndExcep, A) \
  X(Inst_C07_VJTouche, A) X(Inst_C07_CallVJTouche, A) X(Inst_C07_AutomCreate, A) \
  X(Inst_C07_AutomCall, A) X(Inst_C07_VAutomCall, A) X(Inst_C07_FindOCX, A) \
  X(Inst_C07_StoAutomMember, A) X(Inst_C07_PushAutomMember, A) X(Inst_C07_WinCall, A) \
  X(Inst_C07_VWinCall, A) X(Inst_C07_AlloueTableauSeul, A) X(Inst_C07_ForAll_HLP, A) \
  X(Inst_C07_ForAll_HFiltre, A) X(Inst_C07_ForAll_HLS, A) X(Inst_C07_ForLocalIntInit_Ancien, A) \
  X(Inst_C07_LocalRes, A) X(Inst_C07_GlobalRes, A) X(Inst_C07_EnterException, A) \
  X(Inst_C07_LeaveException, A) X(Inst_C07_AutomStoCall, A) X(Inst_C07_OLEVarLoc, A) \
  X(Inst_C07_OLEVarFen, A) X(Inst_C07_FastCall, A) X(Inst_C07_ActiveCode, A) \
  X(Inst_C07_GetFoncAdr, A)

// InstructionVersion8.cpp: procedure and library calls (with their traced
// forms InstEx_...), component objects, dynamic instances, exceptions and
// resources, target tests and unavailable features.
#define VJ_INSTRUCTIONS_VERSION8(X) \
  X(Inst_InstructionAutomation, A) X(Inst_InstructionException, A) X(Inst_C10_InstanceDynamique32, A) \
  X(Inst_LibCall, A) X(Inst_InstructionRessource, A) X(Inst_InstructionTest, A) \
  X(Inst_C10_AppelProcDirect32, A) X(Inst_C14_AppelProcDirect, A) X(Inst_AppelProcDirect, A) \
  X(Inst_PooComposante, A) X(Inst_LibCall_MultiProduit, A) X(Inst_AppelProcInterne, A) \
  X(Inst_InstanceDynamiqueStd, A) X(Inst_C18_InstanceDynamique, A) X(Inst_OperationExterne, A) \
  X(Inst_TestCible, A) X(InstEx_LibCall, A) X(InstEx_LibCall_MultiProduit, A)

#define VJ_INSTRUCTIONS(X) VJ_INSTRUCTIONS_INSTRUCTION(X) VJ_INSTRUCTIONS_VERSION7(X) VJ_INSTRUCTIONS_VERSION8(X)
