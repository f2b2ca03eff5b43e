<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>platform</name>
    <message>
        <source>&quot;%1&quot; не является числом</source>
        <translation>&quot;%1&quot; is not a number</translation>
    </message>
    <message>
        <source>&quot;%1&quot; не является целым числом</source>
        <translation>&quot;%1&quot; is not a whole number</translation>
    </message>
    <message>
        <source>Программа уже запущена в этой папке!</source>
        <translation>The program is already running in this folder!</translation>
    </message>
    <message>
        <source>Не удалось занять рабочую папку %1
<byte value="xd"/>%2</source>
        <translation>Could not take the working folder %1
<byte value="xd"/>%2</translation>
    </message>
    <message>
        <source>Нет права на запись в эту папку.</source>
        <translation>No permission to write to this folder.</translation>
    </message>
    <message>
        <source>Не удалось записать в нее файл блокировки (нет места на диске?).</source>
        <translation>Could not write the lock file there (is the disk full?).</translation>
    </message>
    <message>
        <source>нет места на диске</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>превышена дисковая квота</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>нет доступа</source>
        <translation>access denied</translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>нет такого файла или папки</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>часть пути не является папкой</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>ошибка чтения или записи на диске</source>
        <translation>a disk read or write error</translation>
    </message>
    <message>
        <source>слишком много символических ссылок</source>
        <translation>too many symbolic links</translation>
    </message>
    <message>
        <source>слишком длинное имя</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <source>открыто слишком много файлов</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>файл занят</source>
        <translation>the file is busy</translation>
    </message>
    <message>
        <source>файл уже существует</source>
        <translation>the file already exists</translation>
    </message>
    <message>
        <source>файл на другом диске</source>
        <translation>the file is on another disk</translation>
    </message>
    <message>
        <source>недостаточно памяти</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>системная ошибка %1</source>
        <translation>system error %1</translation>
    </message>
    <message>
        <source>Ошибка доступа к файлу &quot;%1&quot;: %2</source>
        <translation>Cannot access the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>на месте файла папка</source>
        <translation>a folder stands where the file should be</translation>
    </message>
    <message>
        <source>на месте файла именованный канал</source>
        <translation>a named pipe stands where the file should be</translation>
    </message>
    <message>
        <source>на месте файла устройство</source>
        <translation>a device stands where the file should be</translation>
    </message>
    <message>
        <source>на месте файла сокет</source>
        <translation>a socket stands where the file should be</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>Использование: brontal [параметры] [параметры Qt]
Следит за игроком и кланом; хранит свои файлы в текущей папке.
  --help             выводит эту справку и завершается
  --version          выводит версию и завершается
  --raise            выводит на передний план Бронтал, запущенный в текущей папке
                     (код 1, если там он не запущен)
  --setup            показывает только окно настройки своей статистики
  --welcome          после главного меню сообщает, что мир смоделирован
  --language ru|en   язык интерфейса (без параметра: по языку пользователя)
  --message TEXT     показывает TEXT в окне сообщения и завершается
Собственные параметры Qt (-platform NAME, -style NAME, ...) передаются Qt.
brontal-launch запускает программу в ее папке данных вместе с сервером статистики.
</source>
        <translation>Usage: brontal [options] [Qt options]
Follows a player and a clan; keeps its files in the current folder.
  --help             prints this help and ends
  --version          prints the version and ends
  --raise            brings Brontal running in the current folder to the front
                     (status 1 when none runs there)
  --setup            shows only the window that sets up one&apos;s own statistics
  --welcome          says after the main menu that the world is simulated
  --language ru|en   the interface language (without it: the user&apos;s locale)
  --message TEXT     shows TEXT in a message window and ends
Qt&apos;s own options (-platform NAME, -style NAME, ...) go to Qt. brontal-launch
starts the program in its data folder with its statistics server.
</translation>
    </message>
</context>
<context>
    <name>presentation</name>
    <message>
        <source>Боев:</source>
        <translation>Battles:</translation>
    </message>
    <message>
        <source>Побед:</source>
        <translation>Victories:</translation>
    </message>
    <message>
        <source>Поражений:</source>
        <translation>Defeats:</translation>
    </message>
    <message>
        <source>Ничей:</source>
        <translation>Draws:</translation>
    </message>
    <message>
        <source>Выжил:</source>
        <translation>Survived:</translation>
    </message>
    <message>
        <source>Уничтожено:</source>
        <translation>Destroyed:</translation>
    </message>
    <message>
        <source>Обнаружено:</source>
        <translation>Spotted:</translation>
    </message>
    <message>
        <source>Попадания:</source>
        <translation>Hit ratio:</translation>
    </message>
    <message>
        <source>Нанес. повреждения:</source>
        <translation>Damage caused:</translation>
    </message>
    <message>
        <source>Очки захвата:</source>
        <translation>Capture points:</translation>
    </message>
    <message>
        <source>Очки защиты:</source>
        <translation>Defence points:</translation>
    </message>
    <message>
        <source>Суммарный опыт:</source>
        <translation>Total experience:</translation>
    </message>
    <message>
        <source>Средний опыт\бой:</source>
        <translation>Avg. exp. per battle:</translation>
    </message>
    <message>
        <source>Средний опыт\период:</source>
        <translation>Avg. exp. in period:</translation>
    </message>
    <message>
        <source>Максимальный опыт\бой:</source>
        <translation>Max. exp. per battle:</translation>
    </message>
    <message>
        <source>Общий:</source>
        <translation>Overall:</translation>
    </message>
    <message>
        <source>% побед:</source>
        <translation>Win rate:</translation>
    </message>
    <message>
        <source>Ср. опыт:</source>
        <translation>Avg. exp.:</translation>
    </message>
    <message>
        <source>Захват:</source>
        <translation>Capture:</translation>
    </message>
    <message>
        <source>Поврежд.:</source>
        <translation>Damage:</translation>
    </message>
    <message>
        <source>Защита:</source>
        <translation>Defence:</translation>
    </message>
    <message>
        <source>Опыт:</source>
        <translation>Experience:</translation>
    </message>
    <message>
        <source>Рейтинг эфф.:</source>
        <translation>Eff. rating:</translation>
    </message>
    <message>
        <source> за бой ]</source>
        <translation> per battle ]</translation>
    </message>
    <message>
        <source>Игрок</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>Должность</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Боев 7 дн.</source>
        <translation>Battles 7d</translation>
    </message>
    <message>
        <source>Боев 30 дн.</source>
        <translation>Battles 30d</translation>
    </message>
    <message>
        <source>% побед 30 дн.</source>
        <translation>Win rate 30d</translation>
    </message>
    <message>
        <source>РЭ</source>
        <translation>ER</translation>
    </message>
    <message>
        <source>РЭ ± 30 дн.</source>
        <translation>ER ± 30d</translation>
    </message>
    <message>
        <source>Снимок</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>Последний бой</source>
        <translation>Last battle</translation>
    </message>
    <message>
        <source>Ник игрока</source>
        <translation>Player&apos;s nickname</translation>
    </message>
    <message>
        <source>Должность в клане</source>
        <translation>Position in the clan</translation>
    </message>
    <message>
        <source>Боев за последние 7 дней</source>
        <translation>Battles in the last 7 days</translation>
    </message>
    <message>
        <source>Боев за последние 30 дней</source>
        <translation>Battles in the last 30 days</translation>
    </message>
    <message>
        <source>Процент побед в боях за последние 30 дней</source>
        <translation>Win rate in the battles of the last 30 days</translation>
    </message>
    <message>
        <source>Рейтинг эффективности по последнему снимку</source>
        <translation>Efficiency rating in the latest snapshot</translation>
    </message>
    <message>
        <source>Изменение рейтинга эффективности за последние 30 дней</source>
        <translation>Change of the efficiency rating in the last 30 days</translation>
    </message>
    <message>
        <source>Дата последнего снимка статистики</source>
        <translation>Date of the latest statistics snapshot</translation>
    </message>
    <message>
        <source>Дата последнего снимка, в котором изменилось число боев</source>
        <translation>Date of the latest snapshot in which the battle count changed</translation>
    </message>
    <message>
        <source> (с %1)</source>
        <translation> (since %1)</translation>
    </message>
    <message>
        <source>Игроков: %1   Активны за 7 дней: %2, за 30 дней: %3   Боев клана за 7 дней: %4, за 30 дней: %5</source>
        <translation>Members: %1   Active in 7 days: %2, in 30 days: %3   Clan battles in 7 days: %4, in 30 days: %5</translation>
    </message>
    <message>
        <source>% побед</source>
        <translation>Win rate %</translation>
    </message>
    <message>
        <source>Урон за бой</source>
        <translation>Damage per battle</translation>
    </message>
    <message>
        <source>Опыт за бой</source>
        <translation>Experience per battle</translation>
    </message>
    <message>
        <source>% выживания</source>
        <translation>Survived %</translation>
    </message>
</context>
<context>
    <name>service</name>
    <message>
        <source>Не найдено!</source>
        <translation>Not found!</translation>
    </message>
    <message>
        <source>Количество боев не изменилось</source>
        <translation>The battle count has not changed</translation>
    </message>
    <message>
        <source>Ошибка открытия файла =\</source>
        <translation>Error opening the file =\</translation>
    </message>
    <message>
        <source>Доступна новая версия программы!
<byte value="xd"/></source>
        <translation>A new version of the program is available!
<byte value="xd"/></translation>
    </message>
    <message>
        <source>Игрок успешно добавлен!</source>
        <translation>Player added!</translation>
    </message>
    <message>
        <source>Игрок НЕ добавлен!</source>
        <translation>Player NOT added!</translation>
    </message>
    <message>
        <source>Клан успешно добавлен!</source>
        <translation>Clan added!</translation>
    </message>
    <message>
        <source>Клан НЕ добавлен!</source>
        <translation>Clan NOT added!</translation>
    </message>
    <message>
        <source>не удалось открыть файл</source>
        <translation>could not open the file</translation>
    </message>
    <message>
        <source>Состав клана сохранен, но историю его изменений записать не удалось:
<byte value="xd"/></source>
        <translation>The clan roster is saved, but the history of its changes could not be written:
<byte value="xd"/></translation>
    </message>
    <message>
        <source>Деление на ноль: средний уровень при 0 боев</source>
        <translation>Division by zero: average tier with 0 battles</translation>
    </message>
    <message>
        <source>
<byte value="xd"/>
<byte value="xd"/>Причина: </source>
        <translation>
<byte value="xd"/>
<byte value="xd"/>Cause: </translation>
    </message>
    <message>
        <source>игровой API не принял идентификатор приложения (INVALID_APPLICATION_ID).
<byte value="xd"/>Укажите свой: Настройки, «Моя статистика» или brontal-launch --setup</source>
        <translation>the game API did not accept the application ID (INVALID_APPLICATION_ID).
<byte value="xd"/>Enter your own: Settings, “My statistics” or brontal-launch --setup</translation>
    </message>
    <message>
        <source>игровой API заблокировал этот идентификатор приложения (APPLICATION_IS_BLOCKED).</source>
        <translation>the game API has blocked this application ID (APPLICATION_IS_BLOCKED).</translation>
    </message>
    <message>
        <source>превышен лимит запросов к игровому API: повторите через минуту.</source>
        <translation>too many requests to the game API: try again in a minute.</translation>
    </message>
    <message>
        <source>игрок не найден или скрыл свою статистику.</source>
        <translation>the player was not found or hides their statistics.</translation>
    </message>
    <message>
        <source>клан не найден.</source>
        <translation>the clan was not found.</translation>
    </message>
    <message>
        <source>локальный сервер статистики не может связаться с игровым API (нет сети или API недоступен).</source>
        <translation>the local statistics server cannot reach the game API (no network, or the API is down).</translation>
    </message>
    <message>
        <source>Не удалось выполнить поиск!</source>
        <translation>The search failed!</translation>
    </message>
    <message>
        <source>%1 уже есть в базе!</source>
        <translation>%1 is already saved!</translation>
    </message>
    <message>
        <source>Заместитель командира</source>
        <translation>Executive Officer</translation>
    </message>
    <message>
        <source>Солдат</source>
        <translation>Private</translation>
    </message>
    <message>
        <source>Вербовщик</source>
        <translation>Recruitment Officer</translation>
    </message>
    <message>
        <source>Новобранец</source>
        <translation>Recruit</translation>
    </message>
    <message>
        <source>Командир</source>
        <translation>Commander</translation>
    </message>
    <message>
        <source>Дипломат</source>
        <translation>Diplomat</translation>
    </message>
    <message>
        <source>Казначей</source>
        <translation>Quartermaster</translation>
    </message>
    <message>
        <source>Полевой командир</source>
        <translation>Combat Officer</translation>
    </message>
    <message>
        <source>Офицер штаба</source>
        <translation>Personnel Officer</translation>
    </message>
    <message>
        <source>Офицер разведки</source>
        <translation>Intelligence Officer</translation>
    </message>
    <message>
        <source>Младший офицер</source>
        <translation>Junior Officer</translation>
    </message>
    <message>
        <source>Резервист</source>
        <translation>Reservist</translation>
    </message>
    <message>
        <source>локальный сервер статистики ответил ошибкой %1 (%2)</source>
        <translation>the local statistics server answered with error %1 (%2)</translation>
    </message>
</context>
<context>
    <name>store</name>
    <message>
        <source>неполная запись в конце файла</source>
        <translation>an incomplete record at the end of the file</translation>
    </message>
    <message>
        <source>на его месте не обычный файл</source>
        <translation>something other than a regular file stands in its place</translation>
    </message>
    <message>
        <source>Идентификатор &quot;%1&quot; не состоит из десятичных цифр</source>
        <translation>The ID &quot;%1&quot; is not made of decimal digits</translation>
    </message>
</context>
<context>
    <name>windows</name>
    <message>
        <source>Бронтал</source>
        <translation>Brontal</translation>
    </message>
    <message>
        <source>Бронтал  |  Настройки</source>
        <translation>Brontal  |  Settings</translation>
    </message>
    <message>
        <source>Бронтал | О программе</source>
        <translation>Brontal | About</translation>
    </message>
    <message>
        <source>Бронтал | Игрок: </source>
        <translation>Brontal | Player: </translation>
    </message>
    <message>
        <source>Бронтал  |  Игрок: </source>
        <translation>Brontal  |  Player: </translation>
    </message>
    <message>
        <source>Бронтал  |  Клан: </source>
        <translation>Brontal  |  Clan: </translation>
    </message>
    <message>
        <source>ver. 1.2</source>
        <translation>ver. 1.2</translation>
    </message>
    <message>
        <source>Версия программы: Бронтал 1.2 [24.03.2013]
<byte value="xd"/>Автор программы: Brontal_dev</source>
        <translation>Version: Brontal 1.2 [2013-03-24]
<byte value="xd"/>Author: Brontal_dev</translation>
    </message>
    <message>
        <source>Не введен ник игрока!<byte value="xd"/>
Ввести ник игрока можно в настройках.</source>
        <translation>No player nickname entered!<byte value="xd"/>
You can enter it in the settings.</translation>
    </message>
    <message>
        <source>Не введено название клана или введено не верно!<byte value="xd"/>
Ввести название клана можно в настройках</source>
        <translation>No clan name entered, or a wrong one!<byte value="xd"/>
You can enter the clan name in the settings</translation>
    </message>
    <message>
        <source>Не удалось обновить статистику!
<byte value="xd"/>
<byte value="xd"/>Возможные причины:
<byte value="xd"/>1. Нет подключения к интернету
<byte value="xd"/>2. Не правильно указан URL игрока
<byte value="xd"/>3. Нет доступа к сайту WOT</source>
        <translation>Could not refresh the statistics!
<byte value="xd"/>
<byte value="xd"/>Possible causes:
<byte value="xd"/>1. No internet connection
<byte value="xd"/>2. The player&apos;s URL is wrong
<byte value="xd"/>3. The WOT site cannot be reached</translation>
    </message>
    <message>
        <source>Игроков: </source>
        <translation>Members: </translation>
    </message>
    <message>
        <source>РЭ - </source>
        <translation>ER - </translation>
    </message>
    <message>
        <source>Должность: </source>
        <translation>Position: </translation>
    </message>
    <message>
        <source>Должность: Нет данных</source>
        <translation>Position: no data</translation>
    </message>
    <message>
        <source>Поиск</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Бронтал  |  График: </source>
        <translation>Brontal  |  Chart: </translation>
    </message>
    <message>
        <source>Не удалось загрузить окно графика (brontal-charts.so).</source>
        <translation>Could not load the chart window (brontal-charts.so).</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Сохраненных снимков статистики нет: графику нечего показать.</source>
        <translation>No statistics snapshots are saved: the chart has nothing to show.</translation>
    </message>
    <message>
        <source>РЭ клана</source>
        <translation>Clan ER</translation>
    </message>
    <message>
        <source>Игроков</source>
        <translation>Members</translation>
    </message>
    <message>
        <source>Ни у одного игрока клана нет снимков статистики с датой: графику нечего показать.</source>
        <translation>No clan member has dated statistics snapshots: the chart has nothing to show.</translation>
    </message>
    <message>
        <source>Сохранить снимки статистики</source>
        <translation>Save statistics snapshots</translation>
    </message>
    <message>
        <source>Файлы CSV (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Сохранить график</source>
        <translation>Save chart</translation>
    </message>
    <message>
        <source>Рисунки PNG (*.png)</source>
        <translation>PNG images (*.png)</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл </source>
        <translation>Could not save the file </translation>
    </message>
    <message>
        <source>Снимки статистики сохранены в файл </source>
        <translation>Statistics snapshots saved to the file </translation>
    </message>
    <message>
        <source>График сохранен в файл </source>
        <translation>Chart saved to the file </translation>
    </message>
    <message>
        <source>не удалось записать все %1 байт</source>
        <translation>could not write all %1 bytes</translation>
    </message>
    <message>
        <source>Бронтал  |  Активность клана: </source>
        <translation>Brontal  |  Clan activity: </translation>
    </message>
    <message>
        <source>только неактивные</source>
        <translation>inactive only</translation>
    </message>
    <message>
        <source>Только игроки без боев за 30 дней</source>
        <translation>Only players without battles in 30 days</translation>
    </message>
    <message>
        <source>Обновить всех</source>
        <translation>Refresh all</translation>
    </message>
    <message>
        <source>Сохранить CSV</source>
        <translation>Save CSV</translation>
    </message>
    <message>
        <source>Сохранить таблицу игроков в файл CSV</source>
        <translation>Save the members table to a CSV file</translation>
    </message>
    <message>
        <source>Сохранить активность клана</source>
        <translation>Save clan activity</translation>
    </message>
    <message>
        <source>Активность клана сохранена в файл </source>
        <translation>Clan activity saved to the file </translation>
    </message>
    <message>
        <source>Изменения состава:</source>
        <translation>Roster changes:</translation>
    </message>
    <message>
        <source>Изменений состава пока не было.</source>
        <translation>No roster changes yet.</translation>
    </message>
    <message>
        <source>вступил: </source>
        <translation>joined: </translation>
    </message>
    <message>
        <source>покинул: </source>
        <translation>left: </translation>
    </message>
    <message>
        <source>Это смоделированный мир: его игроки, кланы и их бои придуманы, чтобы показать программу.

Чтобы следить за своей статистикой, нажмите «Моя статистика».</source>
        <translation>This is a simulated world: its players, clans and their battles are made up to show the program.

To follow your own statistics, press “My statistics”.</translation>
    </message>
    <message>
        <source>Моя статистика</source>
        <translation>My statistics</translation>
    </message>
    <message>
        <source>Бронтал  |  Моя статистика</source>
        <translation>Brontal  |  My statistics</translation>
    </message>
    <message>
        <source>Своя статистика берется из игрового API вашего региона. Для него нужен идентификатор приложения.</source>
        <translation>Your own statistics come from the game API of your realm, which needs an application ID.</translation>
    </message>
    <message>
        <source>Регион:</source>
        <translation>Realm:</translation>
    </message>
    <message>
        <source>Идентификатор приложения:</source>
        <translation>Application ID:</translation>
    </message>
    <message>
        <source>Идентификатор выдается бесплатно в комнате разработчиков издателя игры: войдите в нее со своей учетной записью и создайте приложение.</source>
        <translation>The ID is free in the game publisher&apos;s developer room: sign in there with your account and create an application.</translation>
    </message>
    <message>
        <source>Для региона su идентификатор выдает комната разработчиков этого кластера (своя, не та, что у eu, na и asia).</source>
        <translation>For the su realm the ID comes from that cluster&apos;s own developer room (not the one of eu, na and asia).</translation>
    </message>
    <message>
        <source>Проверить</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Проверка…</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>Идентификатор принят: API отвечает.</source>
        <translation>ID accepted: the API answers.</translation>
    </message>
    <message>
        <source>API не принял идентификатор: </source>
        <translation>The API refused the ID: </translation>
    </message>
    <message>
        <source>API не ответил: </source>
        <translation>The API did not answer: </translation>
    </message>
    <message>
        <source>Введите идентификатор приложения (латинские буквы и цифры).</source>
        <translation>Enter the application ID (Latin letters and digits).</translation>
    </message>
    <message>
        <source>Не найден brontal-launch: проверка невозможна.</source>
        <translation>brontal-launch not found: cannot check.</translation>
    </message>
    <message>
        <source>Обновление: %1 из %2</source>
        <translation>Refreshing: %1 of %2</translation>
    </message>
    <message>
        <source>Загрузка…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>Версия программы:</source>
        <translation>Program version:</translation>
    </message>
    <message>
        <source>Офф. тема на форуме WOT</source>
        <translation>Official WOT forum topic</translation>
    </message>
    <message>
        <source>Ряд 1:</source>
        <translation>Series 1:</translation>
    </message>
    <message>
        <source>Ряд на левой оси</source>
        <translation>Series on the left axis</translation>
    </message>
    <message>
        <source>Ряд 2:</source>
        <translation>Series 2:</translation>
    </message>
    <message>
        <source>Второй ряд, на правой оси</source>
        <translation>Second series, on the right axis</translation>
    </message>
    <message>
        <source>Сохранить все снимки статистики в файл CSV</source>
        <translation>Save all statistics snapshots to a CSV file</translation>
    </message>
    <message>
        <source>Сохранить PNG</source>
        <translation>Save PNG</translation>
    </message>
    <message>
        <source>Сохранить график в файл PNG</source>
        <translation>Save the chart to a PNG file</translation>
    </message>
    <message>
        <source>Начните вводить ник игрока</source>
        <translation>Start typing a player&apos;s nickname</translation>
    </message>
    <message>
        <source>1х - показать статистику игрока<byte value="xd"/>
2х - обновить и сохранить статистику игрока</source>
        <translation>1x - show the player&apos;s statistics<byte value="xd"/>
2x - refresh and save the player&apos;s statistics</translation>
    </message>
    <message>
        <source>Назад </source>
        <translation>Back </translation>
    </message>
    <message>
        <source>Вперед</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Должность игрока в клане [работает при наличии интернета]</source>
        <translation>The player&apos;s position in the clan [needs the internet]</translation>
    </message>
    <message>
        <source>Профиль игрока на сайте WOT</source>
        <translation>The player&apos;s profile on the WOT site</translation>
    </message>
    <message>
        <source>Обновить и сохранить статистику всех игроков</source>
        <translation>Refresh and save the statistics of all members</translation>
    </message>
    <message>
        <source>На главную</source>
        <translation>To the main menu</translation>
    </message>
    <message>
        <source>График статистики игрока</source>
        <translation>Chart of the player&apos;s statistics</translation>
    </message>
    <message>
        <source>График рейтинга клана</source>
        <translation>Chart of the clan&apos;s rating</translation>
    </message>
    <message>
        <source>Активность клана: кто играет, кто затих, кто пришел и ушел</source>
        <translation>Clan activity: who plays, who went quiet, who joined and who left</translation>
    </message>
    <message>
        <source>Информация о программе</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>Ошибка!!!</source>
        <translation>Error!!!</translation>
    </message>
    <message>
        <source>Введите абривиатуру клана</source>
        <translation>Enter the clan&apos;s tag</translation>
    </message>
    <message>
        <source>Искать</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Список найденных кланов</source>
        <translation>Clans found</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Список сохраненных кланов</source>
        <translation>Saved clans</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Введите ник игрока</source>
        <translation>Enter the player&apos;s nickname</translation>
    </message>
    <message>
        <source>Список найденных игроков</source>
        <translation>Players found</translation>
    </message>
    <message>
        <source>Список сохраненных игроков</source>
        <translation>Saved players</translation>
    </message>
    <message>
        <source>Обновить при запуске</source>
        <translation>Refresh at start</translation>
    </message>
    <message>
        <source>Выбрать случайного игрока <byte value="xd"/>
при запуске</source>
        <translation>Pick a random member <byte value="xd"/>
at start</translation>
    </message>
    <message>
        <source>Запускать при входе в систему</source>
        <translation>Start when I log in</translation>
    </message>
    <message>
        <source>Проверять обновления при загрузке</source>
        <translation>Check for updates at start</translation>
    </message>
    <message>
        <source>Начальная дата</source>
        <translation>Start date</translation>
    </message>
    <message>
        <source>Конечная дата</source>
        <translation>End date</translation>
    </message>
    <message>
        <source>Не удалось загрузить состав клана!
<byte value="xd"/>Возможные причины:
<byte value="xd"/>
<byte value="xd"/>1. Недоступен сайт %1
<byte value="xd"/>2. Нет соединения с интернетом
<byte value="xd"/>3. Не отвечает локальный сервер статистики</source>
        <translation>Could not load the clan roster!
<byte value="xd"/>Possible causes:
<byte value="xd"/>
<byte value="xd"/>1. The site %1 cannot be reached
<byte value="xd"/>2. No internet connection
<byte value="xd"/>3. The local statistics server does not answer</translation>
    </message>
    <message>
        <source>Статистика игрока %1 обновлена и сохраненна!</source>
        <translation>Statistics of player %1 refreshed and saved!</translation>
    </message>
    <message>
        <source>Статистика %1\%2 игроков клана %3
<byte value="xd"/>обновлена и сохраненна!</source>
        <translation>Statistics of %1\%2 members of the clan %3
<byte value="xd"/>refreshed and saved!</translation>
    </message>
    <message>
        <source>Обновление остановлено: %1 из %2 игроков клана %3</source>
        <translation>Refresh stopped: %1 of %2 members of the clan %3</translation>
    </message>
    <message>
        <source>Сохранен один снимок статистики (%1): для графика нужны хотя бы два.</source>
        <translation>One statistics snapshot is saved (%1): a chart needs at least two.</translation>
    </message>
    <message>
        <source>Снимки статистики игроков клана есть только за одну дату (%1): для графика нужны хотя бы две.</source>
        <translation>The clan members&apos; snapshots cover one date only (%1): a chart needs at least two.</translation>
    </message>
    <message>
        <source>Непредвиденная ошибка: действие прервано, программа продолжает работу.</source>
        <translation>Unexpected error: the action was stopped; the program goes on.</translation>
    </message>
</context>
</TS>
