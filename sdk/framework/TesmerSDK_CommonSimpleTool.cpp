#include "sdk/framework/TesmerSDK_CommonSimpleTool.h"

#include "sdk/framework/TesmerSDK_ShowToastMgr.h"

void TesmerSDK_CommonSimpleTool::ShowToast(const std::string& des) {
  TesmerSDK_ShowToastMgr::GetInstance()->showToast(des);
}

void TesmerSDK_CommonSimpleTool::HideAllToast() { TesmerSDK_ShowToastMgr::GetInstance()->HideAllToast(); }

