// Every event handler that a window description can bind. The program binds
// each one to its command when it starts; an unbound one does nothing.
#pragma once

namespace qinglan::ui {

enum class Handler {
  // 主窗口
  MainCreated,
  Start,
  SaveWithMessage,
  SaveWithStatus,
  CharacterAction,
  AddChatMessage,
  DeleteChatMessage,
  PlayNoticeFourTimes,
  OpenWebWindow,
  EchoSlider1,
  EchoSlider2,
  EchoSlider3,
  EchoSlider4,
  EchoSlider7,
  EchoSlider8,
  PickerPressed,
  PickerReleased,
  BindSequence,
  ScrollAnnouncement,
  OpenShopInSystemBrowser,
  // 网页端窗口
  WebCreated,
  WebSizeChanged,
  WebNewWindow,
  WebEnter,
  WebOfficialSite,
  WebOpenService,
  WebOpenMain,
  // 售后窗口
  ServiceCreated,
  ServiceConnect,
  ServiceOfficialSite,

  Count
};

}  // namespace qinglan::ui
