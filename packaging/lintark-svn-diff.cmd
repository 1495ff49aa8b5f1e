@echo off
rem Lintark as Subversion's diff command:
rem   svn diff --force --diff-cmd lintark-svn-diff.cmd [TARGET...]
rem Subversion passes -u -L LABEL -L LABEL OLD NEW. OLD and NEW are often files without the
rem form's name (a pristine copy, a temporary file), and the missing side of an added or
rem deleted form is an empty file. So each is handed over as a copy under the name its label
rem gives, an empty one as the null device; the copies are removed when the comparison has
rem ended. lintark.exe is started from the folder of this file.
setlocal EnableExtensions DisableDelayedExpansion
set "old="
set "new="
set "old_label="
set "new_label="

:arguments
if "%~1"=="" goto compare
if "%~1"=="-L" goto label
set "old=%new%"
set "new=%~1"
shift
goto arguments

:label
if defined old_label (set "new_label=%~2") else (set "old_label=%~2")
shift
shift
goto arguments

:compare
if not defined old (
  echo usage: lintark-svn-diff.cmd [-u] [-L LABEL] [-L LABEL] OLD NEW 1>&2
  exit /b 2
)
rem A folder of a name not taken yet.
:folder
set "folder=%TEMP%\lintark-svn-%RANDOM%%RANDOM%"
if exist "%folder%" goto folder
mkdir "%folder%"
if not exist "%folder%\" exit /b 1
call :side old "%old%" "%old_label%"
call :side new "%new%" "%new_label%"
"%~dp0lintark.exe" "%old_side%" "%new_side%"
set "status=%errorlevel%"
rmdir /s /q "%folder%"
exit /b %status%

rem :side PLACE FILE LABEL sets PLACE_side: nul for an empty file, else a copy named after the
rem label's path (the text before its tab), or after the file itself without a label.
:side
set "size="
for %%f in ("%~2") do set "size=%%~zf"
if "%size%"=="0" (
  set "%~1_side=nul"
  exit /b 0
)
set "name=%~nx2"
if not "%~3"=="" for /f "tokens=1 delims=	" %%n in ("%~3") do set "name=%%~nxn"
mkdir "%folder%\%~1"
copy /y "%~2" "%folder%\%~1\%name%" >nul
set "%~1_side=%folder%\%~1\%name%"
exit /b 0
