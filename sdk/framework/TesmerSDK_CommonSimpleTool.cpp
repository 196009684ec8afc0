/*
 * Forwards each call to the singleton that does the work, fetched through GetInstance() at the
 * moment of the call; the class keeps no state of its own, so timing and order are up to those
 * services.
 */
#include "sdk/framework/TesmerSDK_CommonSimpleTool.h"

#include "sdk/framework/TesmerSDK_CoinAniNode.h"
#include "sdk/framework/TesmerSDK_Loading.h"
#include "sdk/framework/TesmerSDK_ShowToastMgr.h"

void TesmerSDK_CommonSimpleTool::ShowToast(const std::string& des) {
  TesmerSDK_ShowToastMgr::GetInstance()->showToast(des);
}

void TesmerSDK_CommonSimpleTool::HideAllToast() { TesmerSDK_ShowToastMgr::GetInstance()->HideAllToast(); }

void TesmerSDK_CommonSimpleTool::ShowLoading() { TesmerSDK_Loading::GetInstance()->showLoading(); }

void TesmerSDK_CommonSimpleTool::HideLoading() { TesmerSDK_Loading::GetInstance()->hideLoading(); }

void TesmerSDK_CommonSimpleTool::ShowCoinAni(const TesmerSDK_CoinAniNodeData& data) {
  TesmerSDK_CoinAniNode::GetInstance()->showAni(data);
}
