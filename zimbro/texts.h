#pragma once

// The texts Zimbro says in its messages or prints, in UTF-8: the calculation's refusals, the form's
// messages and the printed report with what is said when it does not print. The texts are fixed letter
// for letter, blanks included. The form's own texts stay beside the layout that places them: the window's
// title, the captions of its labels and buttons and the relabelling by mode in form1.cpp, and what the
// side picture says to a screen reader in form1_accessibility.cpp, since each belongs to one control.
namespace zimbro::texts {

// The calculation's refusals, all under one title. The 'а' that opens the two about twice 'b' is
// Cyrillic, not Latin.
inline constexpr char InvalidDataTitle[] = "Неверные данные";
inline constexpr char FormulaFailure[] = "Расчет невозможен для таких значений.";
inline constexpr char NotWholeNumber[] = "'%1' должно быть целым числом!"; // %1: the quantity
inline constexpr char ChordZero[] = "'a' не может быть равно нулю!";
inline constexpr char HeightZero[] = "'h' не может быть равно нулю!";
inline constexpr char HypotenuseZero[] = "'b' не может быть равно нулю!";
inline constexpr char ChordTwiceHypotenuse[] = "'\u0430' не может быть равно двум 'b'!";
inline constexpr char ChordOverTwiceHypotenuse[] = "'\u0430' не может быть больше двух 'b'!";
inline constexpr char HypotenuseUnderHeight[] = "'b' не может быть меньше 'h'!";
inline constexpr char HypotenuseEqualsHeight[] = "'b' не может быть равно 'h'!";
inline constexpr char RadiusZero[] = "'R' не может быть равен нулю!";
inline constexpr char HeightZeroGivenRadius[] = "'h' не может быть равен нулю!";
inline constexpr char HeightOverTwiceRadius[] = "'h' не может быть больше двух 'R'!";
inline constexpr char HeightTwiceRadius[] = "'h' не может быть равен двум 'R'!";

// The form's messages.
inline constexpr char ErrorTitle[] = "Ошибка!";
inline constexpr char NoInputTitle[] = "Нет исходных данных!";
inline constexpr char NoInput[] =
    "Для того, чтобы распечатать результат введите данные и нажмите кнопку 'Посчитать', а затем 'Печать'.";
inline constexpr char CalculateFirst[] = "Нажмите кнопку 'Посчитать'";
inline constexpr char PictureNotLoaded[] = "Не удалось загрузить рисунок из файла %1."; // %1: the file's name

// The printed report: the document's name in the queue and its lines, the labels 18 characters long.
inline constexpr char ReportTitle[] = "Параметры арки";
inline constexpr char ReportAngle[] = "Угол запила:      ";
inline constexpr char ReportArcLength[] = "Длина дуги:       ";
inline constexpr char ReportNote[] = "При гибке к длине дуги добавить по 20 см на каждую сторону.";
inline constexpr char ReportRadius[] = "Радиус арки:      ";
inline constexpr char ReportChord[] = "Длина хорды дуги: ";
inline constexpr char ReportHeight[] = "Высота арки:      ";
inline constexpr char ReportDegrees[] = " градусов.";
inline constexpr char ReportMillimetres[] = " мм.";

// Why the report was not printed: NotPrinted with one of the causes.
inline constexpr char NotPrinted[] = "Отчет не напечатан: %1";
inline constexpr char ServerUnreachable[] = "нет связи с сервером печати.";
inline constexpr char NoDefaultPrinter[] = "в системе не выбран принтер по умолчанию.";
inline constexpr char PrinterRejecting[] = "принтер по умолчанию не принимает задания.";
inline constexpr char PrinterStopped[] = "принтер по умолчанию остановлен.";
inline constexpr char JobRefused[] = "сервер печати отклонил задание.";
inline constexpr char JobRefusedBecause[] = "сервер печати отклонил задание: %1"; // %1: the server's words
inline constexpr char ServerSilent[] = "сервер печати не отвечает.";
inline constexpr char PageFailed[] = "страницу отчета не удалось подготовить к печати.";
inline constexpr char NoPrintSupport[] = "не удалось загрузить модуль печати.";
inline constexpr char PrinterOffline[] = "принтер по умолчанию не в сети.";
inline constexpr char PrinterInError[] = "принтер по умолчанию сообщает об ошибке.";
inline constexpr char LoginRequired[] = "сервер печати требует входа с именем пользователя и паролем.";
inline constexpr char FateUnknown[] =
    "Отчет, возможно, напечатан: сервер печати не ответил вовремя, и задание не удалось отменить.";

} // namespace zimbro::texts
